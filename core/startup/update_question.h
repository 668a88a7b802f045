// core/startup/update_question.h
// The question at start-up whether to launch the updater because the virus
// databases are a week old or older, and the box that says the updater could
// not be started. Platform-independent.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "common/prompt.h"

namespace zorva {

struct UpdateQuestionFacts {
    bool updaterMissing = false;
    bool noUpdateRequest = false;  // no_update_request
    bool shellStarted = false;     // SHELL
    bool objectsQueued = false;    // objects to scan were given
    bool listFileGiven = false;    // @
    // The date of the first database: its creation time, else its packed date.
    uint32_t databaseCreationTime = 0;
    uint16_t databasePackedDate = 0;
    std::time_t now = 0;
};

// Age of the databases in days (a real number); negative for a date ahead of now.
double DatabaseAgeDays(uint32_t creationTime, uint16_t packedDate, std::time_t now);

// True when the question is to be asked: none of the reasons against it, and
// the databases are 7.0 days old or older.
bool ShouldAskUpdateQuestion(const UpdateQuestionFacts& facts);

// "Virus databases are out of date", the date, Yes/No with No when unseen.
PromptBox UpdateQuestionBox(const std::string& databaseDate);
// "Updater launch error" with one Close button.
PromptBox UpdaterLaunchErrorBox();

}  // namespace zorva
