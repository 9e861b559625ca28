#include "app/matchmaking/error_kind.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "app/firebase/firebase_auth.h"

namespace veltrakin::matchmaking {
namespace {

std::string typeName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name != nullptr ? name : type.name();
    std::free(name);
    auto scope = text.rfind("::");
    return scope == std::string::npos ? text : text.substr(scope + 2);
}

}  // namespace

std::string errorKind(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const app::firebase::FirebaseAuthException& e) {
        return "FirebaseAuthException " + e.code();
    } catch (const std::exception& e) {
        return typeName(typeid(e));
    } catch (...) {
        return "unknown";
    }
}

}  // namespace veltrakin::matchmaking
