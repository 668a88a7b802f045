// ui/settings_sheet_record.h
// The settings sheet's working copy of the settings, and how its changes
// reach the program. The pages load from and store into one SheetRecord;
// Apply and OK hand the changed values, and only those, to ChangeSettings,
// so a value a command-line option set for this run is saved only when the
// user changed it in the sheet.
// Platform-independent.
#pragma once

#include <string>
#include <vector>

#include "config/main_settings.h"
#include "config/process_settings.h"

namespace zorva::ui {

enum class SheetPage { kScanning = 0, kFileTypes = 1, kActions = 2, kLogFile = 3, kGeneral = 4 };
constexpr int kSheetPageCount = 5;
constexpr unsigned PageBit(SheetPage page)
{
    return 1u << static_cast<int>(page);
}

struct SheetRecord {
    config::ProcessSettings settings;
    config::ZorvaMainSettings scan;
};

// The run's settings as they are now.
SheetRecord LoadSheetRecord();

// One setting the sheet shows, named by its INI key.
struct SheetField {
    const char* key;
    SheetPage page;
    bool (*same)(const SheetRecord& left, const SheetRecord& right);
    // Copies the value (and its expanded form, where it has one) into a settings record.
    void (*copy)(const SheetRecord& from, config::ProcessSettings& settings, config::ZorvaMainSettings& scan);
};
const std::vector<SheetField>& SheetFields();

// Every setting of a page in `shownPages` whose value differs between
// `loaded` and `edited` goes to the run's settings and to the persisted
// record. Returns the keys of the settings changed.
std::vector<std::string> ApplySheetChanges(const SheetRecord& loaded, const SheetRecord& edited, unsigned shownPages);

// The entries of a settings list, in order.
std::vector<std::string> ListEntries(const zvStringList& list);
void SetListEntries(zvStringList& list, const std::vector<std::string>& entries);

}  // namespace zorva::ui
