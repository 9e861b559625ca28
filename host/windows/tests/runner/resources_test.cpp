// The resources of the built program: manifest, icon group 101 and the
// version block, read the way Windows reads them.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

#pragma pack(push, 2)
// Packing to 2 gives the stored layout of a group-icon resource: a 6-byte header and 14-byte
// entries, so a group holding one icon is 20 bytes.
struct IconGroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colorCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInRes;
    WORD id;
};
#pragma pack(pop)

class ProgramResources : public ::testing::Test {
  protected:
    void SetUp() override {
        // The file is loaded only as data and resources, so none of its code runs; only resource
        // lookups are valid on this handle.
        module = LoadLibraryExW(ProgramPath().c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module, nullptr) << "cannot open the program, error " << GetLastError();
    }
    void TearDown() override {
        if (module != nullptr) {
            FreeLibrary(module);
        }
    }

    // A missing resource gives an empty string. FindResourceW takes the name before the type,
    // which is why the arguments are swapped here.
    std::string Resource(LPCWSTR type, LPCWSTR name) const {
        HRSRC found = FindResourceW(module, name, type);
        if (found == nullptr) {
            return std::string();
        }
        HGLOBAL loaded = LoadResource(module, found);
        const auto* bytes = static_cast<const char*>(LockResource(loaded));
        return std::string(bytes, SizeofResource(module, found));
    }

    HMODULE module = nullptr;
};

// Reads four bytes, most significant first, as PNG stores integers; bytes 00 00 01 00 give 256.
// The caller must keep offset + 4 within the size.
uint32_t BigEndian(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    }
    return value;
}

TEST_F(ProgramResources, ManifestRunsAsInvokerPerMonitorV2OnWindows10And11) {
    const std::string manifest = Resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("uiAccess=\"false\""), std::string::npos);
    EXPECT_NE(manifest.find(">PerMonitorV2</dpiAwareness>"), std::string::npos);
    EXPECT_NE(manifest.find("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"),
              std::string::npos);
}

TEST_F(ProgramResources, IconGroup101HoldsOne256PixelPngWithAlpha) {
    const std::string group = Resource(RT_GROUP_ICON, MAKEINTRESOURCEW(101));
    ASSERT_EQ(group.size(), sizeof(IconGroupHeader) + sizeof(IconGroupEntry));
    IconGroupHeader header;
    IconGroupEntry entry;
    std::memcpy(&header, group.data(), sizeof(header));
    std::memcpy(&entry, group.data() + sizeof(header), sizeof(entry));
    // Type 1 marks an icon group in the icon file format.
    EXPECT_EQ(header.type, 1);
    ASSERT_EQ(header.count, 1);
    EXPECT_EQ(entry.width, 0);  // 0 stands for 256
    EXPECT_EQ(entry.height, 0);
    EXPECT_EQ(entry.bitCount, 32);

    // The entry's id links the group to the RT_ICON resource that holds the image bytes.
    const std::string image = Resource(RT_ICON, MAKEINTRESOURCEW(entry.id));
    // 33 bytes is the 8-byte signature plus the IHDR chunk (4 for length, 4 for type, 13 of data,
    // 4 for CRC), so every offset read below is in range.
    ASSERT_GE(image.size(), 33u);
    EXPECT_EQ(image.size(), entry.bytesInRes);
    EXPECT_EQ(image.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Bytes 8 to 11 are the chunk length and are not checked.
    EXPECT_EQ(image.substr(12, 4), "IHDR");
    EXPECT_EQ(BigEndian(image, 16), 256u);  // width
    EXPECT_EQ(BigEndian(image, 20), 256u);  // height
    EXPECT_EQ(image[24], 8);                // bits per channel
    EXPECT_EQ(image[25], 6);                // RGBA: 32 bits per pixel

    // The system can make an icon of it.
    HICON icon = static_cast<HICON>(
        LoadImageW(module, MAKEINTRESOURCEW(101), IMAGE_ICON, 256, 256, LR_DEFAULTCOLOR));
    EXPECT_NE(icon, nullptr);
    if (icon != nullptr) {
        DestroyIcon(icon);
    }
}

class VersionBlock : public ::testing::Test {
  protected:
    // The whole version resource is copied into data. Every pointer that VerQueryValueW returns
    // points into that buffer, so it must outlive them.
    void SetUp() override {
        const std::wstring program = ProgramPath();
        DWORD unused = 0;
        const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &unused);
        ASSERT_GT(size, 0u);
        data.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, data.data()));
    }

    std::wstring Text(const wchar_t* name) {
        void* value = nullptr;
        UINT length = 0;
        // Only the 040904b0 string block is read. An absent or empty value, or a value in any
        // other block, gives "(absent)", which never equals an expected text.
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
        if (!VerQueryValueW(data.data(), key.c_str(), &value, &length) || length == 0) {
            return L"(absent)";
        }
        return std::wstring(static_cast<const wchar_t*>(value));
    }

    std::vector<char> data;
};

TEST_F(VersionBlock, NumbersAre1_1_1_15ForAnApplication) {
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length));
    EXPECT_EQ(info->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(info->dwFileVersionMS, MAKELONG(1, 1));
    EXPECT_EQ(info->dwFileVersionLS, MAKELONG(15, 1));
    EXPECT_EQ(info->dwProductVersionMS, MAKELONG(1, 1));
    EXPECT_EQ(info->dwProductVersionLS, MAKELONG(15, 1));
    EXPECT_EQ(info->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(info->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
}

TEST_F(VersionBlock, TextsNameTheMakerAndTheProduct) {
    struct Field {
        const wchar_t* name;
        const wchar_t* value;
    };
    const Field fields[] = {
        {L"CompanyName", L"Dorkaleth"},          {L"FileDescription", L"Veltrakin"},
        {L"InternalName", L"Veltrakin"},         {L"ProductName", L"Veltrakin"},
        {L"OriginalFilename", L"Veltrakin.exe"}, {L"FileVersion", L"1.1.1+15"},
        {L"ProductVersion", L"1.1.1+15"},
    };
    for (const Field& field : fields) {
        EXPECT_EQ(Text(field.name), field.value)
            << "field " << testing::PrintToString(std::wstring(field.name));
    }
    EXPECT_NE(Text(L"LegalCopyright").find(L"Dorkaleth"), std::wstring::npos);
}

}  // namespace
