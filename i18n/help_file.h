// i18n/help_file.h
// Which help file the program opens. It starts from message 0 (the HTML help
// file of the current language, "en-scan.chm" in English); when that file is
// missing from the program folder and its name has a "-", the language prefix
// with "-zorva.chm"; then "en-zorva.hlp"; when none exists there is no help
// file. A name containing ".chm" is HTML help, any other WinHelp.
// Platform-independent.
#pragma once

#include <string>

#include "i18n/language_file_system.h"

namespace zorva::i18n {

struct HelpFile {
    std::string path;  // full path; empty when there is no help file
    bool html = false;
};

HelpFile ChooseHelpFile(LanguageFileSystem& files, const std::string& message0);
HelpFile ChooseHelpFile();  // the process's table and file system

}  // namespace zorva::i18n
