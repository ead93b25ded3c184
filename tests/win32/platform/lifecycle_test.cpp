// Runs the lifecycle probe once per scenario and checks its exit code and the
// order of what it logged.

#include <windows.h>
// After windows.h.
#include <shellapi.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

std::wstring probePath;

struct ProbeRun {
    DWORD exitCode = 0;
    std::vector<std::string> lines;
};

// Waits for the probe's error message box and answers it as a user would.
void dismissErrorReport(DWORD processId) {
    for (int attempt = 0; attempt < 400; ++attempt) {
        struct Search {
            DWORD processId;
            HWND box;
        } search{processId, nullptr};
        ::EnumWindows(
            [](HWND hwnd, LPARAM param) -> BOOL {
                auto* s = reinterpret_cast<Search*>(param);
                DWORD owner = 0;
                ::GetWindowThreadProcessId(hwnd, &owner);
                wchar_t className[32] = {};
                ::GetClassNameW(hwnd, className, 32);
                if (owner == s->processId && ::IsWindowVisible(hwnd) &&
                    std::wstring(className) == L"#32770") {
                    s->box = hwnd;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.box) {
            ::PostMessageW(search.box, WM_COMMAND, IDOK, 0);
            return;
        }
        ::Sleep(50);
    }
    ADD_FAILURE() << "no error message box appeared";
}

ProbeRun runProbe(const std::wstring& scenario) {
    wchar_t tempDir[MAX_PATH];
    ::GetTempPathW(MAX_PATH, tempDir);
    std::wstring logPath = std::wstring(tempDir) + L"lifecycle-" + scenario + L".log";
    ::DeleteFileW(logPath.c_str());
    std::wstring commandLine = L"\"" + probePath + L"\" " + scenario + L" \"" + logPath + L"\"";

    STARTUPINFOW startup{sizeof(startup)};
    PROCESS_INFORMATION process{};
    ProbeRun run;
    if (!::CreateProcessW(probePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                          nullptr, nullptr, &startup, &process)) {
        ADD_FAILURE() << "cannot start the probe, error " << ::GetLastError();
        return run;
    }
    if (scenario == L"fatal") dismissErrorReport(process.dwProcessId);
    DWORD waited = ::WaitForSingleObject(process.hProcess, 20000);
    if (waited != WAIT_OBJECT_0) {
        ::TerminateProcess(process.hProcess, 99);
        ADD_FAILURE() << "the probe did not end";
    }
    ::GetExitCodeProcess(process.hProcess, &run.exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);

    std::ifstream log(logPath.c_str());
    for (std::string line; std::getline(log, line);) run.lines.push_back(line);
    return run;
}

struct Scenario {
    const wchar_t* name;
    DWORD exitCode;
    std::vector<std::string> expectedLines;
};

class Lifecycle : public testing::TestWithParam<Scenario> {};

TEST_P(Lifecycle, EndsByTheEndingRule) {
    const Scenario& scenario = GetParam();
    ProbeRun run = runProbe(scenario.name);
    EXPECT_EQ(run.exitCode, scenario.exitCode);
    EXPECT_EQ(run.lines, scenario.expectedLines);
}

const Scenario kScenarios[] = {
    // The overlay-style swap: B's created handler queues A's destruction; when
    // it completes B is open, so the program goes on until B closes.
    {L"swap",
     0,
     {"A created", "swap selected", "B created", "swap handler returns", "A will be destroyed",
      "B will be destroyed", "loop returned", "exit handler: no window left"}},
    {L"close-last",
     0,
     {"A created", "A will be destroyed", "loop returned", "exit handler: no window left"}},
    {L"no-window", 0, {"loop returned", "exit handler: no window left"}},
    // A's destruction before the loop queues no quit: the loop runs until B closes.
    {L"destroyed-before-loop",
     0,
     {"A created", "A will be destroyed", "A closed before the loop", "B created",
      "B will be destroyed", "loop returned", "exit handler: no window left"}},
    // A window that cannot be built is reported and ends the process with -1,
    // without the exit handler.
    {L"fatal", static_cast<DWORD>(-1), {}},
    // endProgram skips every handler but the exit handler, and never returns.
    {L"end-program", 7, {"A created", "end selected", "exit handler: no window left"}},
};

INSTANTIATE_TEST_SUITE_P(Scenarios, Lifecycle, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& info) {
                             std::string name;
                             for (const wchar_t* c = info.param.name; *c; ++c)
                                 name += (*c == L'-') ? '_' : static_cast<char>(*c);
                             return name;
                         });

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: lifecycle_test PROBE.exe\n");
        return 2;
    }
    int count = 0;
    wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    probePath = args[count - 1];
    ::LocalFree(args);
    return RUN_ALL_TESTS();
}
