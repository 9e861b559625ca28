/*
 * Names an error's type by rethrowing it and reading its dynamic type, demangled through the
 * Itanium C++ ABI.
 */
#include "app/desktop_background/error_type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace veltrakin::desktop_background {

namespace {

std::string unqualified(const char* mangled) {
    int status = 0;
    char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // If demangling fails, the mangled name is used; freeing a null pointer does nothing.
    std::string text = status == 0 && name != nullptr ? name : mangled;
    std::free(name);
    const auto scope = text.rfind("::");
    return scope == std::string::npos ? text : text.substr(scope + 2);
}

}  // namespace

std::string errorTypeName(std::exception_ptr error) {
    if (!error) {
        return "unknown";
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return unqualified(typeid(e).name());
    } catch (...) {
        // Errors not derived from std::exception use the ABI's type of the exception being
        // handled.
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type != nullptr ? unqualified(type->name()) : "unknown";
    }
}

}  // namespace veltrakin::desktop_background
