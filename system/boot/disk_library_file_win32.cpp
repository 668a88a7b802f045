// system/boot/disk_library_file_win32.cpp
#include "system/boot/disk_library_file_win32.h"

#include <windows.h>
#include <ntsecapi.h>
#include <sddl.h>

#include <cstring>

#include "util/scoped_handle_win32.h"

namespace zorva::boot {
namespace {

// The current user's SID as text, for the folder's access list.
std::string CurrentUserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return std::string();
    std::string sid;
    DWORD length = 0;
    // Called first with no buffer only to learn the size the TOKEN_USER needs; that call fails by
    // design.
    GetTokenInformation(token, TokenUser, nullptr, 0, &length);
    // Never empty, so data() is valid even when no size came back.
    std::vector<uint8_t> user(length != 0 ? length : 1);
    char* text = nullptr;
    if (length != 0 && GetTokenInformation(token, TokenUser, user.data(), length, &length) &&
        ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text)) {
        sid = text;
        LocalFree(text);
    }
    CloseHandle(token);
    return sid;
}

}  // namespace

bool Win32DiskLibraryFiles::LibraryBytes(std::vector<uint8_t>* bytes)
{
    // A null module means the running program's own resources.
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(kDiskLibraryResourceId), kDiskLibraryResourceType);
    if (found == nullptr)
        return false;
    const DWORD length = SizeofResource(nullptr, found);
    HGLOBAL loaded = LoadResource(nullptr, found);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr || length == 0)
        return false;
    // Resource memory stays with the module, so the bytes are copied out.
    bytes->assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
    return true;
}

std::string Win32DiskLibraryFiles::TemporaryFolder()
{
    char buffer[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof(buffer), buffer);
    // GetTempPathA returns the length without the terminator, or the size it would need when the
    // buffer is too small; only a length that fit is used, and that answer already ends with a
    // backslash.
    if (length != 0 && length < sizeof(buffer))
        return std::string(buffer, length);
    // Without a temporary folder, the current one.
    const DWORD current = GetCurrentDirectoryA(sizeof(buffer), buffer);
    if (current == 0 || current >= sizeof(buffer))
        return std::string();
    std::string folder(buffer, current);
    // The current folder usually comes without a final backslash, and ExtractDiskLibrary appends
    // names directly, so one is added.
    if (folder.back() != '\\')
        folder += '\\';
    return folder;
}

bool Win32DiskLibraryFiles::CreatePrivateFolder(const std::string& path)
{
    const std::string sid = CurrentUserSid();
    if (sid.empty())
        return false;
    // A protected list (nothing inherited from the temporary folder): full
    // control for the user and the system, nobody else.
    const std::string descriptor = "D:P(A;OICI;FA;;;" + sid + ")(A;OICI;FA;;;SY)";
    PSECURITY_DESCRIPTOR security = nullptr;
    // In the SDDL text, OICI lets files and subfolders inherit each entry and FA grants full
    // access; the descriptor is allocated by the system and freed with LocalFree once the folder
    // is made.
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(descriptor.c_str(), SDDL_REVISION_1, &security, nullptr))
        return false;
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), security, FALSE};
    // CreateDirectoryA fails on a name that exists, file or folder, which is how a taken name is
    // refused.
    const bool created = CreateDirectoryA(path.c_str(), &attributes) != FALSE;
    LocalFree(security);
    return created;
}

bool Win32DiskLibraryFiles::CreateNewFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    bool whole = false;
    {
        // CREATE_NEW refuses an existing name, and share mode 0 keeps others from opening the file
        // while it is written.
        ScopedHandle file(
            CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.IsOpen())
            return false;
        DWORD written = 0;
        whole = WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                written == bytes.size();
    }
    // The inner scope has closed the handle by now, so a partly written file can be deleted.
    if (!whole)
        ::DeleteFileA(path.c_str());
    return whole;
}

bool Win32DiskLibraryFiles::RemoveFile(const std::string& path)
{
    // A path that does not exist counts as already removed; a folder is refused.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    return ::DeleteFileA(path.c_str()) != FALSE;
}

bool Win32DiskLibraryFiles::RemoveFolder(const std::string& path)
{
    return RemoveDirectoryA(path.c_str()) != FALSE;
}

uint32_t Win32DiskLibraryFiles::Random(uint32_t bound)
{
    uint32_t value = 0;
    // A bound of 0 or a failed RtlGenRandom gives 0.
    if (bound == 0 || !RtlGenRandom(&value, sizeof(value)))
        return 0;
    return value % bound;
}

bool RunsOnWindows9x()
{
    OSVERSIONINFOA version;
    std::memset(&version, 0, sizeof(version));
    version.dwOSVersionInfoSize = sizeof(version);
    // VER_PLATFORM_WIN32_WINDOWS marks the 9x family; a failed query counts as not 9x.
    return GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

}  // namespace zorva::boot
