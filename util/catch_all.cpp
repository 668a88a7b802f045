// util/catch_all.cpp
#include "util/catch_all.h"

#include <exception>
#include <string>

#include "common/internal_error.h"
#include "common/report_sink.h"
#include "i18n/message_ids.h"
#include "i18n/message_table.h"

namespace zorva {
namespace {

// Set only while ReportInternalError runs on this thread; being thread_local, a report open on one
// thread does not reduce reports from other threads to log lines.
thread_local bool t_reporting = false;

std::string WhatOfCurrentException()
{
    try {
        // Rethrows the exception being handled to learn its type; without an exception being
        // handled, this throw calls std::terminate.
        throw;
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

void ReportEscapedException(const EntryPoint& entry) noexcept
{
    try {
        std::string message = std::string(i18n::Message(i18n::kMsgInternalError)) + ": " + entry.name;
        if (entry.number >= 0)
            message += " " + std::to_string(entry.number);
        message += ": " + WhatOfCurrentException();
        if (t_reporting) {
            Reports().LogText(message + "\n");
            return;
        }
        t_reporting = true;
        ReportInternalError({message, 0, entry.file, entry.line});
        // Cleared once the report returns, so the next escaped exception on this thread gets a
        // full report again.
        t_reporting = false;
    } catch (...) {
        // The report itself failed (no memory, a prompt routine that threw):
        // there is nobody left to tell.
        t_reporting = false;
    }
}

}  // namespace zorva
