/*
 * Names the type of an error held in an exception_ptr for the update log, by rethrowing it and
 * catching each known type in turn, and gives its text form through the engine's error describer.
 */
#include "app/desktop_update/update_errors.h"

#include "app/desktop_update/file_system.h"
#include "veltrakin/engine/async/error_route.h"
#include "veltrakin/engine/async/future.h"

namespace veltrakin::desktop_update {

std::string errorTypeName(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const UpdateException&) {
        return "UpdateException";
    } catch (const HttpException&) {
        return "HttpException";
    } catch (const TimeoutException&) {
        return "TimeoutException";
    } catch (const FormatException&) {
        return "FormatException";
    } catch (const FileSystemError&) {
        // FileSystemError is reported under the name "FileSystemException".
        return "FileSystemException";
    } catch (const engine::BrokenPromise&) {
        return "BrokenPromise";
    } catch (...) {
        // Any other type, including one not derived from std::exception, is named "Exception".
        return "Exception";
    }
}

std::string errorText(std::exception_ptr error) {
    return engine::describeError(error);
}

}  // namespace veltrakin::desktop_update
