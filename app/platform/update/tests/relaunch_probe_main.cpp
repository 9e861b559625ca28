// Stands in for the installed program: writes its arguments and working
// folder, one per line, to the file that UPDATE_PROBE_OUT names.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    const char* out = std::getenv("UPDATE_PROBE_OUT");
    if (out == nullptr) {
        return 2;
    }
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) {
        return 3;
    }
    std::ofstream file(std::string(out) + ".tmp");
    file << "cwd=" << cwd << "\n";
    for (int i = 1; i < argc; ++i) {
        file << "arg=" << argv[i] << "\n";
    }
    file.close();
    return std::rename((std::string(out) + ".tmp").c_str(), out) == 0 ? 0 : 4;
}
