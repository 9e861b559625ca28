/*
 * Implements the registry port over HKEY_CURRENT_USER. Names and string values pass to UTF-16 and
 * back through wide and utf8. readRaw fetches a value's bytes only when it has the wanted type,
 * and the public methods frame those bytes as REG_SZ text or REG_BINARY data. A value that is
 * absent, or present with another type, reads as none; any other failure throws AutostartError.
 */
#include "app/platform/autostart/windows/win32_registry.h"

#include <windows.h>

#include <algorithm>

namespace veltrakin::platform {

namespace {

std::wstring wide(const std::string& text) {
    // Empty input returns early because the converter reports 0 both for an empty result and for a
    // failure.
    if (text.empty()) {
        return {};
    }
    // The first call only measures the UTF-16 length. With MB_ERR_INVALID_CHARS, ill-formed UTF-8
    // gives 0 instead of replacement characters, so it throws rather than being altered.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                           static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) {
        throw AutostartError("registry: a text is not UTF-8");
    }
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        out.data(), length);
    return out;
}

std::string utf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    // With WC_ERR_INVALID_CHARS, an unpaired surrogate gives 0, so damaged registry text throws
    // instead of being silently changed.
    const int length =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(),
                            static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        throw AutostartError("registry: a value is not valid UTF-16");
    }
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        out.data(), length, nullptr, nullptr);
    return out;
}

// The value's raw bytes when it exists with the given type.
std::optional<std::vector<BYTE>> readRaw(const std::string& key, const std::string& name,
                                         DWORD wanted) {
    const std::wstring wkey = wide(key);
    const std::wstring wname = wide(name);
    DWORD type = 0;
    DWORD size = 0;
    // This first call passes no buffer and only learns the value's type and byte size.
    // RRF_NOEXPAND keeps REG_EXPAND_SZ text unexpanded.
    LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, wkey.c_str(), wname.c_str(),
                                  RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, &size);
    // A missing key or a missing value reads as none, not as an error.
    if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND) {
        return std::nullopt;
    }
    if (status != ERROR_SUCCESS) {
        throw AutostartError("registry: cannot read " + key + "\\" + name);
    }
    // A value stored with another type also reads as none.
    if (type != wanted) {
        return std::nullopt;
    }
    std::vector<BYTE> data(size);
    // The second call fills the buffer. A type that changed since the first call throws, and size
    // comes back as the bytes actually written, which the resize applies.
    status = RegGetValueW(HKEY_CURRENT_USER, wkey.c_str(), wname.c_str(), RRF_RT_ANY | RRF_NOEXPAND,
                          &type, data.empty() ? nullptr : data.data(), &size);
    if (status != ERROR_SUCCESS || type != wanted) {
        throw AutostartError("registry: cannot read " + key + "\\" + name);
    }
    data.resize(size);
    return data;
}

void writeRaw(const std::string& key, const std::string& name, DWORD type, const void* data,
              DWORD size) {
    const std::wstring wkey = wide(key);
    const std::wstring wname = wide(name);
    if (RegSetKeyValueW(HKEY_CURRENT_USER, wkey.c_str(), wname.c_str(), type, data, size) !=
        ERROR_SUCCESS) {
        throw AutostartError("registry: cannot write " + key + "\\" + name);
    }
}

}  // namespace

std::optional<std::string> Win32Registry::readString(const std::string& key,
                                                     const std::string& name) const {
    const auto raw = readRaw(key, name, REG_SZ);
    if (!raw) {
        return std::nullopt;
    }
    // The byte count is cut to whole wchar_t units: 7 bytes give 3 characters, and the last byte
    // is dropped.
    std::wstring text(raw->size() / sizeof(wchar_t), L'\0');
    std::copy(raw->begin(),
              raw->begin() + static_cast<std::ptrdiff_t>(text.size() * sizeof(wchar_t)),
              reinterpret_cast<BYTE*>(text.data()));
    // Stored with its terminating zero, or now and then without one.
    while (!text.empty() && text.back() == L'\0') {
        text.pop_back();
    }
    return utf8(text);
}

std::optional<std::vector<std::uint8_t>> Win32Registry::readBinary(const std::string& key,
                                                                   const std::string& name) const {
    const auto raw = readRaw(key, name, REG_BINARY);
    if (!raw) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(raw->begin(), raw->end());
}

void Win32Registry::writeString(const std::string& key, const std::string& name,
                                const std::string& value) {
    const std::wstring text = wide(value);
    // The size includes the terminating zero that c_str() provides, so "ab" is stored as 6 bytes.
    writeRaw(key, name, REG_SZ, text.c_str(),
             static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void Win32Registry::writeBinary(const std::string& key, const std::string& name,
                                const std::vector<std::uint8_t>& value) {
    writeRaw(key, name, REG_BINARY, value.data(), static_cast<DWORD>(value.size()));
}

void Win32Registry::deleteValue(const std::string& key, const std::string& name) {
    const std::wstring wkey = wide(key);
    const std::wstring wname = wide(name);
    const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, wkey.c_str(), wname.c_str());
    // A value or key that is already gone counts as removed, so deleting twice does not throw.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND &&
        status != ERROR_PATH_NOT_FOUND) {
        throw AutostartError("registry: cannot remove " + key + "\\" + name);
    }
}

}  // namespace veltrakin::platform
