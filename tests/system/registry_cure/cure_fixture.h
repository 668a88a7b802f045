// tests/system/registry_cure/cure_fixture.h
// The registry cure over an in-memory registry and files: a catalogue built
// by the real enumeration from what the test seeds, and the cure's other
// seams recorded (system directory and deleted files, processes and their
// threads, Winsock providers). Everything the cure logs is kept.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "system/registry_cure/registry_cure.h"
#include "tests/system/startup_catalogue/fake_registry.h"
#include "tests/system/startup_catalogue/fake_startup_files.h"
#include "tests/system/startup_catalogue/recorded_sources.h"

namespace zorva::registry_cure::test {

using startup::test::FakeRegistry;
using startup::test::FakeStartupFiles;
using startup::test::kSystemDirectory;
using startup::test::RecordedSources;
using startup::test::TableUserHives;

// Always reports kSystemDirectory as the system folder. Every delete succeeds and is only recorded
// in order, so the seeded files stay in place for later enumerations.
class RecordingCureFiles : public CureFiles {
public:
    bool SystemDirectory(std::string* folder) override
    {
        *folder = kSystemDirectory;
        return true;
    }
    bool DeleteFile(const std::string& path) override
    {
        deleted.push_back(path);
        return true;
    }
    std::vector<std::string> deleted;
};

// Every suspend succeeds. Both suspended and resumed keep ids in call order, so a test can compare
// what the cure held against what it gave back.
class RecordingThreads : public processes::ThreadControl {
public:
    bool Suspend(uint32_t threadId) override
    {
        suspended.push_back(threadId);
        return true;
    }
    void Resume(uint32_t threadId) override { resumed.push_back(threadId); }
    std::vector<uint32_t> suspended;
    std::vector<uint32_t> resumed;
};

// One process (threads 101 and 102) runs `runningImage`; a module of
// `loadedModule` runs as thread 201 in another process.
class RecordingProcesses : public CureProcesses {
public:
    processes::ThreadControl* Threads() override { return &threads; }
    // Each call is logged in calls. A case-insensitive match on runningImage suspends threads 101
    // and 102 and returns true. A match on loadedModule suspends 201 but returns false. An empty
    // name matches nothing.
    bool SuspendFileProcesses(const std::string& path, processes::SuspendedThreads* suspended) override
    {
        calls.push_back("suspend " + path);
        if (!runningImage.empty() && EqualsIgnoreCase(path, runningImage)) {
            suspended->Suspend(101);
            suspended->Suspend(102);
            return true;
        }
        if (!loadedModule.empty() && EqualsIgnoreCase(path, loadedModule))
            suspended->Suspend(201);
        return false;
    }
    // Returns terminateResult, 1 unless a test sets it, and logs the path in calls next to the
    // suspend calls so their order can be checked.
    int TerminateFileProcess(const std::string& path) override
    {
        calls.push_back("terminate " + path);
        return terminateResult;
    }
    RecordingThreads threads;
    std::string runningImage;
    std::string loadedModule;
    int terminateResult = 1;
    std::vector<std::string> calls;
};

class RecordedWinsock : public WinsockProviders {
public:
    bool Available() override { return available; }
    std::vector<TransportProvider> TransportProviders() override { return providers; }
    bool DeinstallProvider(const ProviderId& id) override
    {
        deinstalled.push_back(id);
        return true;
    }
    bool UninstallNameSpace(const ProviderId& id) override
    {
        uninstalledNameSpaces.push_back(id);
        return true;
    }
    bool available = true;
    std::vector<TransportProvider> providers;
    std::vector<ProviderId> deinstalled;
    std::vector<ProviderId> uninstalledNameSpaces;
};

// A zero-filled ProviderId with only its first byte set, so different small numbers give different
// ids.
inline ProviderId IdOf(uint8_t number)
{
    ProviderId id{};
    id[0] = number;
    return id;
}

class CureFixture : public ::testing::Test {
protected:
    // The catalogue and the cure share registry and files, so whatever the cure changes shows up
    // in the next Enumerate. Members are built in declaration order and cure is declared last, so
    // everything it is given, logged included, already exists. The seeded files are the ones the
    // catalogue's path resolution can find.
    CureFixture()
        : catalogue(startup::StartupPlatform{&registry, &files, &sources, &hives}),
          cure(RegistryCurePlatform{&registry, &files, &system, &processes, &winsock},
               [this](const std::string& label, const std::string& text) { logged.emplace_back(label, text); })
    {
        for (const char* file :
             {"c:\\windows\\explorer.exe", "c:\\windows\\system32\\userinit.exe", "c:\\windows\\system32\\evil.exe",
              "c:\\x\\evil.exe", "c:\\x\\evil.dll", "c:\\apps\\other.exe", "c:\\windows\\system32\\msv1_0.dll",
              "c:\\windows\\system32\\mswsock.dll", "c:\\windows\\system32\\basesrv.dll"})
            files.AddFile(file);
    }

    // A fresh catalogue of what the test seeded.
    void Enumerate()
    {
        // The clock in sources moves 4000 forward on each call, so every enumeration sees a later
        // time than the one before.
        sources.now += 4000;
        // The catalogue is cleared first, so entries from an earlier enumeration are not kept
        // beside the new ones.
        catalogue.clear();
        catalogue.EnumerateStartupObjects(false);
    }

    // Labels in the order they were logged, duplicates kept.
    std::vector<std::string> LabelsLogged() const
    {
        std::vector<std::string> labels;
        for (const auto& entry : logged)
            labels.push_back(entry.first);
        return labels;
    }
    // Texts logged under one label, in logging order, so a test can check both how many there were
    // and their sequence.
    std::vector<std::string> TextsLogged(const std::string& label) const
    {
        std::vector<std::string> texts;
        for (const auto& entry : logged) {
            if (entry.first == label)
                texts.push_back(entry.second);
        }
        return texts;
    }

    FakeRegistry registry;
    FakeStartupFiles files;
    RecordedSources sources;
    TableUserHives hives;
    startup::CCheckStartup catalogue;
    RecordingCureFiles system;
    RecordingProcesses processes;
    RecordedWinsock winsock;
    std::vector<std::pair<std::string, std::string>> logged;
    RegistryCure cure;
};

// The three hives and three key paths the tests seed; kRun is also used under HKCU.
constexpr startup::RegistryKey kHklm = startup::kLocalMachine;
constexpr startup::RegistryKey kHkcu = startup::kCurrentUser;
constexpr startup::RegistryKey kHkcr = startup::kClassesRoot;
constexpr char kWinlogon[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
constexpr char kRun[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kServices[] = "System\\CurrentControlSet\\Services";

}  // namespace zorva::registry_cure::test
