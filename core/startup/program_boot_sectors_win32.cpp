// core/startup/program_boot_sectors_win32.cpp
#include "core/startup/program_boot_sectors_win32.h"

#include <utility>

#include "common/report_sink.h"
#include "core/engine/engine_disk_services_win32.h"

namespace zorva {

// files_ and platform_ are declared before record_, so they are already built when record_ uses
// files_ to write the library out.
ProgramBootSectors::ProgramBootSectors(bool windows9x, std::function<void()> playErrorSound)
    : record_(windows9x ? boot::InstalledDiskLibrary() : boot::ExtractDiskLibrary(files_)),
      gate_([](const std::string& text) { Reports().LogText(text); }, std::move(playErrorSound))
{
    loader_ = std::make_unique<boot::DiskLibraryLoader>(platform_, record_.fileName);
    access_ = std::make_unique<boot::DiskAccess>(*loader_);
    // From here the engine's disk services go through access_; the destructor unhooks them before
    // access_ and loader_ are destroyed.
    engine::SetDiskAccess(access_.get());
}

ProgramBootSectors::~ProgramBootSectors()
{
    engine::SetDiskAccess(nullptr);
    // The library is released first so that the file removed next is no longer in use.
    boot::ReleaseDiskLibrary(*loader_);
    boot::RemoveExtractedDiskLibrary(record_, files_);
}

void ProgramBootSectors::PrepareScan()
{
    // The 9x family's library lies in the program's folder: an empty folder says so.
    gate_.PrepareScan(*loader_, record_.folder);
}

}  // namespace zorva
