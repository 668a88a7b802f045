// tests/core/scan/walk_fixture.h
// One job of the object walk over the in-memory tree, with everything it
// does recorded: the files handed to the per-file scan, the window's events,
// the controller's statuses and percentages, the log, the prompts and the
// boot sectors due.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "config/job_settings.h"
#include "core/notify/controller_link.h"
#include "core/notify/job_window.h"
#include "core/scan/fake_file_system.h"
#include "core/scan/file_scan_handler.h"
#include "core/scan/zorva_scan_thread.h"
#include "support/recording_sink.h"

namespace zorva::scan::test {

// Stands in for the per-file scan. It records each path and size in call order and answers 0 for
// every file, so every file gets the same result.
class RecordingHandler final : public FileScanHandler {
public:
    int32_t ScanFile(const std::string& path, uint64_t size) override
    {
        scanned.emplace_back(path, size);
        return 0;
    }
    // Drops the sizes so tests can compare just the order and spelling of the scanned paths.
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (const auto& item : scanned)
            paths.push_back(item.first);
        return paths;
    }
    std::vector<std::pair<std::string, uint64_t>> scanned;
};

class RecordingWindow final : public notify::SilentJobWindow {
public:
    // Only texts for the activity part are kept. Every other status part is dropped, so
    // `activities` lists just what the walk reported as its current work.
    void SetStatusText(int part, const std::string& text, bool) override
    {
        if (part == notify::kStatusActivity)
            activities.push_back(text);
    }
    void SetProgressRange(uint32_t maximum) override { ranges.push_back(maximum); }
    void SetProgressPosition(uint32_t position) override { positions.push_back(position); }
    void ObjectDone(const std::string& object) override { done.push_back(object); }
    void StartStatisticsTimer(bool on) override { timer.push_back(on); }
    void RefreshStatistics() override { ++refreshes; }

    std::vector<std::string> activities;
    std::vector<uint32_t> ranges;
    std::vector<uint32_t> positions;
    std::vector<std::string> done;
    std::vector<bool> timer;
    int refreshes = 0;
};

class RecordingController final : public notify::ControllerLink {
public:
    // Installs itself through notify::SetController while alive and clears the slot on
    // destruction. Each JobRun therefore gets the statuses of its own run, and nothing is sent to
    // an instance that no longer exists.
    RecordingController() { notify::SetController(this); }
    ~RecordingController() override { notify::SetController(nullptr); }
    void SendStatus(int status) override { statuses.push_back(status); }
    // Only the percentage is kept. The statistics and the other count are ignored by these tests.
    void SendStatistics(const zorva::Statistics&, uint64_t, uint32_t percentDone) override
    {
        percentages.push_back(percentDone);
    }
    void SendDetection(const std::string&, const std::string&, int32_t, int32_t) override {}
    void SendFolderOf(const std::string&) override {}
    void SendWantReboot() override {}

    std::vector<int> statuses;
    std::vector<uint32_t> percentages;
};

// One job over the fake tree, with everything recorded. The job's settings
// start with every file selected.
struct JobRun {
    // Every file is selected, so the tests never depend on extension filters unless they set them.
    JobRun() { job.scan.ScanFiles = config::kScanAllFiles; }

    void Run(const std::vector<std::string>& objects)
    {
        ScanJobServices services;
        services.window = &window;
        services.handler = &handler;
        services.files = &files;
        services.boot = &boot;
        // Answers queued in `answers` are used front first. Once the queue is empty every prompt
        // gets 0, and each prompt's text is recorded either way.
        services.prompt = [this](const PromptBox& box) {
            prompts.push_back(box.text);
            const int answer = answers.empty() ? 0 : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return answer;
        };
        // Reports a stop once the handler has seen `stopAfterScans` files. For example, with 2 it
        // turns true right after the second scan. The default of -1 never asks for a stop.
        services.stopRequested = [this] {
            return stopAfterScans >= 0 && static_cast<int>(handler.scanned.size()) >= stopAfterScans;
        };
        // The clock stays fixed unless a test changes `clock`, so the times a job records are
        // predictable.
        services.now = [this] { return clock; };
        // Words are ORed together, so each flag any step raises stays set. Tests read single bits,
        // such as 0x20 for a read error.
        services.addRunResult = [this](int32_t word) { runResult |= word; };
        // The worker and `services` are locals, so the service pointers and lambdas are only used
        // for the length of this Run call.
        ZorvaScanThread worker(job, services);
        worker.Run(objects);
    }

    // Records which drive boot sectors were asked for, in order, and how often the hard disk boot
    // records were scanned.
    struct Boot final : ScanBootSectors {
        void ScanDriveBootSector(int drive) override { drives.push_back(drive); }
        void ScanHardDiskBootRecords() override { ++hardDisks; }
        std::vector<int> drives;
        int hardDisks = 0;
    };

    FakeFileSystem files;
    config::JobSettings job;
    RecordingHandler handler;
    RecordingWindow window;
    RecordingController controller;
    zorva::test::RecordingSink sink;
    Boot boot;
    std::vector<std::string> prompts;
    std::vector<int> answers;
    int32_t runResult = 0;
    // -1 means no stop is ever requested.
    int stopAfterScans = -1;
    uint64_t clock = 1000;
};

using Paths = std::vector<std::string>;

}  // namespace zorva::scan::test
