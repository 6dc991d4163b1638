// The launcher binary as the engine runs it, opening copies of the fixture app.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "ready_line.hpp"
#include "support/bundles.hpp"
#include "support/processes.hpp"

namespace {

using namespace fixture;

// Expected stderr texts: the launcher's prefix, the message and one line feed.
const std::string prefix = "Native preview: ";
const std::string no_identifier = prefix + "The built application has no bundle identifier.\n";

// Gives each test its own folder and an identifier built from this process's pid and the test's
// name, so bundles of other tests and runs do not share it.
class Launcher : public ::testing::Test {
 protected:
  void SetUp() override {
    name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Parameterized test names contain '/', which would otherwise make nested folders.
    std::replace(name.begin(), name.end(), '/', '-');
    dir = fresh_dir(name);
    // For pid 123 and the case Arguments/none, the name is NeedExactlyOnePath-none and the
    // identifier ends in .123.NeedExactlyOnePath-none.
    identifier = "dev.quendry.test." + std::to_string(getpid()) + "." + name;
  }

  void TearDown() override {
    // Nothing a failed test opened may outlive it.
    std::error_code error;
    // Every process still running from a FixtureApp executable under the folder is killed before
    // the folder goes; errors are only collected, so teardown does not throw.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, error))
      if (entry.path().filename() == "FixtureApp")
        for (pid_t pid : running(entry.path())) kill(pid, SIGKILL);
    std::filesystem::remove_all(dir, error);
  }

  // Each test's bundle is named Probe and carries the test's identifier; mode goes to make_bundle
  // unchanged.
  Bundle bundle(const std::string& mode = "stay") {
    return make_bundle(dir, "Probe", xml_plist(identifier), mode);
  }

  std::string name;
  std::filesystem::path dir;
  std::string identifier;
  // The launcher's base environment; the Environment cases expect these two entries to reach the
  // app.
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=/root"};
};

// Starts the launcher on a bundle and answers its ready line.
struct Opened {
  Run run;
  std::string line;
};

// Throws when the line is not JSON or lacks the key, which fails the test.
std::string identifier_in(const std::string& line) {
  return nlohmann::json::parse(line).at("bundleIdentifier").get<std::string>();
}

// The ready line is read from the launcher's stdout before open returns; callers check it for
// emptiness where it matters.
Opened open(const std::filesystem::path& bundle, const std::vector<std::string>& env) {
  Run run = start_launcher({bundle.string()}, env);
  return {run, read_line(run.out)};
}

// --- arguments

struct ArgumentsCase {
  const char* name;
  std::vector<std::string> arguments;
};

class Arguments : public Launcher, public ::testing::WithParamInterface<ArgumentsCase> {};

// A wrong argument count fails before anything is opened: only the message, empty stdout and
// status 1.
TEST_P(Arguments, NeedExactlyOnePath) {
  auto run = start_launcher(GetParam().arguments, env);
  EXPECT_EQ(read_rest(run.err), prefix + "Expected one native application path.\n");
  EXPECT_EQ(read_rest(run.out), "");
  EXPECT_EQ(wait_exit(run.pid).code, 1);
}

// none gives argc 1 and two gives argc 3; run needs exactly 2.
INSTANTIATE_TEST_SUITE_P(Table, Arguments,
                         ::testing::Values(ArgumentsCase{"none", {}},
                                           ArgumentsCase{"two", {"/a.app", "/b.app"}}),
                         [](const auto& info) { return info.param.name; });

// --- bundles

struct BundleCase {
  const char* name;
  // Makes what the case needs under the folder; answers the argument and the working folder.
  std::function<std::pair<std::string, std::filesystem::path>(const std::filesystem::path&,
                                                              const std::string&)>
      make;
  // Whether a ready line is expected, or the no-identifier refusal.
  bool opens;
  std::string suffix;  // added to the test's identifier in the ready line
};

class Bundles : public Launcher, public ::testing::WithParamInterface<BundleCase> {};

TEST_P(Bundles, OpenOrRefuse) {
  auto [argument, cwd] = GetParam().make(dir, identifier);
  auto run = start_launcher({argument}, env, cwd);
  // Every refusing case gets the same message, because run reports an empty bundle path and an
  // unreadable bundle both as no identifier.
  if (!GetParam().opens) {
    EXPECT_EQ(read_rest(run.err), no_identifier);
    EXPECT_EQ(read_rest(run.out), "");
    EXPECT_EQ(wait_exit(run.pid).code, 1);
    return;
  }
  auto line = read_line(run.out);
  auto suffix = GetParam().suffix;
  // The wrapped case expects the identifier with ".inner" added.
  EXPECT_EQ(identifier_in(line), suffix.empty() ? identifier : identifier + "." + suffix) << line;
  // SIGTERM to the launcher ends the app and gives status 0 with nothing on stderr.
  kill(run.pid, SIGTERM);
  EXPECT_EQ(wait_exit(run.pid).code, 0);
  EXPECT_EQ(read_rest(run.err), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, Bundles,
    ::testing::Values(
        BundleCase{"none",
                   [](auto& dir, auto&) {
                     // A path that does not exist: read_bundle finds no directory.
                     return std::pair{(dir / "Missing.app").string(), std::filesystem::path()};
                   },
                   false, ""},
        BundleCase{"garbage_plist",
                   [](auto& dir, auto&) {
                     // Content that plist_from_memory cannot parse leaves no root dictionary.
                     auto made = make_bundle(dir, "Garbage", "\x01\x02 not a property list");
                     return std::pair{made.path.string(), std::filesystem::path()};
                   },
                   false, ""},
        BundleCase{"no_identifier",
                   [](auto& dir, auto&) {
                     // An empty CFBundleIdentifier is refused like a missing one.
                     auto made = make_bundle(dir, "Nameless", xml_plist(""));
                     return std::pair{made.path.string(), std::filesystem::path()};
                   },
                   false, ""},
        BundleCase{"binary_plist",
                   [](auto& dir, auto& id) {
                     // plist_from_memory reads binary property lists as well as XML ones.
                     auto made = make_bundle(dir, "Binary", binary_plist(id));
                     return std::pair{made.path.string(), std::filesystem::path()};
                   },
                   true, ""},
        BundleCase{"flat",
                   [](auto& dir, auto& id) {
                     // Layout::flat is read through the bundle's top-level Info.plist, as
                     // read_bundle does for an iOS app.
                     auto made = make_bundle(dir, "Flat", xml_plist(id), "stay", Layout::flat);
                     return std::pair{made.path.string(), std::filesystem::path()};
                   },
                   true, ""},
        BundleCase{"wrapped_bundle",
                   [](auto& dir, auto& id) {
                     // The outer bundle has its own Info.plist with a different identifier; only
                     // following the relative WrappedBundle link gives ".inner" in the ready line.
                     auto outer = dir / "Outer.app";
                     make_bundle(outer / "Wrapper", "Inner", xml_plist(id + ".inner"), "stay",
                                 Layout::flat);
                     write_file(outer / "Info.plist", xml_plist(id + ".outer"));
                     std::filesystem::create_symlink("Wrapper/Inner.app", outer / "WrappedBundle");
                     return std::pair{outer.string(), std::filesystem::path()};
                   },
                   true, "inner"},
        BundleCase{"relative",
                   [](auto& dir, auto& id) {
                     make_bundle(dir / "x", "Rel", xml_plist(id));
                     // A relative argument with a trailing slash, resolved against the launcher's
                     // working folder, dir.
                     return std::pair{std::string("./x/Rel.app/"), dir};
                   },
                   true, ""}),
    [](const auto& info) { return info.param.name; });

// --- environment

struct EnvironmentCase {
  const char* name;
  std::vector<std::string> extra;   // beside PATH and HOME in the launcher's environment
  std::vector<std::string> passed;  // beside PATH and HOME in the app's
};

class Environment : public Launcher, public ::testing::WithParamInterface<EnvironmentCase> {};

// The app's environment, read through the pid in the ready line, must hold PATH, HOME and the
// case's passed entries and nothing else; both lists are sorted because order is not compared.
TEST_P(Environment, PassesTheSessionAndTheEngineVariablesOnly) {
  auto probe = bundle();
  auto all = env;
  all.insert(all.end(), GetParam().extra.begin(), GetParam().extra.end());
  auto [run, line] = open(probe.path, all);
  ASSERT_FALSE(line.empty()) << read_rest(run.err);
  auto seen = environment_of(ready_pid(line));
  auto expected = env;
  expected.insert(expected.end(), GetParam().passed.begin(), GetParam().passed.end());
  std::sort(seen.begin(), seen.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(seen, expected);
  kill(run.pid, SIGTERM);
  EXPECT_EQ(wait_exit(run.pid).code, 0);
}

// All seven engine variables, each expected to pass unchanged.
const std::vector<std::string> seven = {
    "ORVEL_ENGINE_PORT=4100",  "ORVEL_ENGINE_TOKEN=secret", "ORVEL_PROJECT_ID=p_1",
    "ORVEL_PERF_RECORD=1",     "ORVEL_PERF_AUTORUN=1",      "ORVEL_PERF_OUTPUT_DIR=/tmp/perf",
    "ORVEL_DATA_DIR=/tmp/data"};

// In port_and_unrelated, a name sharing the engine prefix but not among the seven is dropped, as
// are the loader, start-up and activation-token variables, while other XDG_ and LC_ names pass.
INSTANTIATE_TEST_SUITE_P(
    Table, Environment,
    ::testing::Values(EnvironmentCase{"none", {"UNRELATED=1"}, {}},
                      EnvironmentCase{
                          "port_and_unrelated",
                          {"ORVEL_ENGINE_PORT=4100", "UNRELATED=1", "ORVEL_OTHER=2",
                           "LD_LIBRARY_PATH=/nowhere", "DESKTOP_STARTUP_ID=x",
                           "XDG_ACTIVATION_TOKEN=t", "XDG_RUNTIME_DIR=/run/user/0", "LC_ALL=C"},
                          {"ORVEL_ENGINE_PORT=4100", "XDG_RUNTIME_DIR=/run/user/0", "LC_ALL=C"}},
                      EnvironmentCase{"all_seven", seven, seven}),
    [](const auto& info) { return info.param.name; });

// --- cases

TEST(ReadyLine, IsOneCompactLineWithSortedKeys) {
  // Exact bytes: keys sorted, no spaces, one trailing line feed.
  EXPECT_EQ(launcher::encode_ready_line("dev.example", 4242).text,
            "{\"bundleIdentifier\":\"dev.example\",\"event\":\"ready\",\"pid\":4242}\n");
}

TEST_F(Launcher, WritesTheReadyLineBytesOnce) {
  auto probe = bundle();
  auto [run, line] = open(probe.path, env);
  // Exactly one process runs from the executable, and the line's pid must be that process.
  auto apps = running(probe.executable);
  ASSERT_EQ(apps.size(), 1u);
  EXPECT_EQ(line, "{\"bundleIdentifier\":\"" + identifier +
                      "\",\"event\":\"ready\",\"pid\":" + std::to_string(apps[0]) + "}\n");
  // Nothing the launcher blocked or ignored reaches the app.
  auto status = read_file("/proc/" + std::to_string(apps[0]) + "/status");
  // SigBlk and SigIgn are hexadecimal masks; all zeros means the app neither blocks nor ignores
  // any signal, so what take_over_signals changed was undone before exec.
  EXPECT_NE(status.find("SigBlk:\t0000000000000000\n"), std::string::npos) << status;
  EXPECT_NE(status.find("SigIgn:\t0000000000000000\n"), std::string::npos) << status;
  kill(run.pid, SIGTERM);
  EXPECT_EQ(wait_exit(run.pid).code, 0);
  // Stdout ends right after the line, so it was written once.
  EXPECT_EQ(read_rest(run.out), "");
}

TEST_F(Launcher, IdentifierThatIsNotUtf8FailsAndLeavesNoApp) {
  // The byte \xff cannot occur in UTF-8, so encoding fails after the app already runs, and the
  // launcher must end it.
  auto probe = make_bundle(dir, "Probe", binary_plist("dev.\xff.bad." + name));
  auto run = start_launcher({probe.path.string()}, env);
  auto error = read_rest(run.err);
  EXPECT_EQ(wait_exit(run.pid).code, 1);
  EXPECT_TRUE(error.starts_with(prefix)) << error;
  // One line: the prefix followed by the encoder's message.
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
  EXPECT_EQ(read_rest(run.out), "");
  EXPECT_TRUE(running(probe.executable).empty());
}

TEST_F(Launcher, RefusesWhileACopyStartedByHandRuns) {
  auto probe = bundle();
  // A second bundle elsewhere with the same identifier, started outside the launcher: app_running
  // matches by identifier, not by path.
  auto copy = make_bundle(dir / "elsewhere", "Copy", xml_plist(identifier));
  pid_t by_hand = start_by_hand(copy.executable);
  auto run = start_launcher({probe.path.string()}, env);
  EXPECT_EQ(read_rest(run.err), prefix +
                                    "This native preview is already running. Close its window "
                                    "before opening another instance.\n");
  EXPECT_EQ(read_rest(run.out), "");
  EXPECT_EQ(wait_exit(run.pid).code, 1);
  // The refusal comes before any open, so the probe's executable never runs.
  EXPECT_TRUE(running(probe.executable).empty());
  kill(by_hand, SIGKILL);
  wait_gone(by_hand);
}

TEST_F(Launcher, EndsWithTheApp) {
  // With mode "exit" the app ends on its own, and supervision exits 0 without any signal being
  // sent.
  auto probe = bundle("exit");
  auto [run, line] = open(probe.path, env);
  EXPECT_FALSE(line.empty());
  EXPECT_EQ(wait_exit(run.pid).code, 0);
  EXPECT_EQ(read_rest(run.out), "");
}

struct StopCase {
  const char* name;
  int signal;
  const char* mode;
};

class Stop : public Launcher, public ::testing::WithParamInterface<StopCase> {};

TEST_P(Stop, AsksTheAppThenForcesIt) {
  auto probe = bundle(GetParam().mode);
  auto [run, line] = open(probe.path, env);
  pid_t app = ready_pid(line);
  // Waiting until the app runs makes the signal reach supervision rather than start-up.
  ASSERT_TRUE(wait_started(probe.executable));
  kill(run.pid, GetParam().signal);
  EXPECT_EQ(wait_exit(run.pid).code, 0);
  EXPECT_EQ(read_rest(run.out), "");
  EXPECT_TRUE(wait_gone(app, 0ms));
  // The file holds one TERM for both modes: the launcher asks once, and anything still running
  // after the grace period gets SIGKILL.
  EXPECT_EQ(read_file(probe.executable.parent_path() / "signals"), "TERM\n");
}

INSTANTIATE_TEST_SUITE_P(Table, Stop,
                         ::testing::Values(StopCase{"term_polite", SIGTERM, "stay"},
                                           StopCase{"term_deaf", SIGTERM, "deaf"},
                                           StopCase{"int_polite", SIGINT, "stay"},
                                           StopCase{"int_deaf", SIGINT, "deaf"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Launcher, EndsTheAppWhenItsStarterIsKilled) {
  // Orphans come to this process, so the launcher's status can still be read.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  auto probe = bundle();
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  // The launcher's parent is this forked starter, so killing the starter changes the launcher's
  // getppid, which supervision notices.
  pid_t starter = fork();
  if (starter == 0) {
    auto run = start_launcher({probe.path.string()}, env);
    (void)!write(report[1], &run.pid, sizeof run.pid);
    read_line(run.out);
    // The starter only waits, so only the kill ends it.
    for (;;) pause();
  }
  close(report[1]);
  pid_t launcher = -1;
  // The launcher is the starter's child, not this process's, so its pid comes back through the
  // pipe.
  ASSERT_EQ(read(report[0], &launcher, sizeof launcher), (ssize_t)sizeof launcher);
  ASSERT_TRUE(wait_started(probe.executable));
  kill(starter, SIGKILL);
  wait_exit(starter);
  // Reparented here by the subreaper setting, the launcher can be waited for, and it must exit 0.
  EXPECT_EQ(wait_exit(launcher).code, 0);
  EXPECT_TRUE(running(probe.executable).empty());
  EXPECT_EQ(read_file(probe.executable.parent_path() / "signals"), "TERM\n");
}

TEST_F(Launcher, ReportsAnExecFailure) {
  auto probe = bundle();
  // A text file with no interpreter line makes execve fail with ENOEXEC, whose strerror text
  // travels back through the report pipe to stderr.
  write_file(probe.executable, "neither a program nor a script\n");
  auto run = start_launcher({probe.path.string()}, env);
  EXPECT_EQ(read_rest(run.err), prefix + "Exec format error\n");
  EXPECT_EQ(read_rest(run.out), "");
  EXPECT_EQ(wait_exit(run.pid).code, 1);
}

TEST_F(Launcher, KilledOutrightStillEndsTheApp) {
  auto probe = bundle();
  auto [run, line] = open(probe.path, env);
  pid_t app = ready_pid(line);
  ASSERT_TRUE(wait_started(probe.executable));
  // SIGKILL leaves the launcher no chance to act; the app's PR_SET_PDEATHSIG sends it SIGTERM
  // instead.
  kill(run.pid, SIGKILL);
  wait_exit(run.pid);
  EXPECT_TRUE(wait_gone(app));
  EXPECT_EQ(read_file(probe.executable.parent_path() / "signals"), "TERM\n");
}

TEST_F(Launcher, StopSignalDuringStartUpNeverLeavesAnApp) {
  auto probe = bundle();
  // Steps of 0.25 ms cover the launcher's start from exec to supervision several times over.
  for (int step = 0; step < 60; ++step) {
    auto run = start_launcher({probe.path.string()}, env);
    // Step 0 signals at once, step 59 about 14.75 ms after the start.
    std::this_thread::sleep_for(std::chrono::microseconds(250 * step));
    kill(run.pid, SIGTERM);
    auto exit = wait_exit(run.pid);
    auto out = read_rest(run.out);
    // A SIGTERM before take_over_signals kills the launcher by default; after it, the signal is
    // taken and the exit is 0.
    EXPECT_TRUE(exit.code == 0 || exit.signal == SIGTERM) << "step " << step;
    // At most one ready line, whether the signal came before or after it.
    EXPECT_LE(std::count(out.begin(), out.end(), '\n'), 1) << "step " << step;
    // Whichever moment was hit, no app may remain.
    EXPECT_TRUE(running(probe.executable).empty()) << "step " << step;
    // Each round's pipe ends are closed here, since read_rest leaves them open.
    close(run.out);
    close(run.err);
  }
}

}  // namespace
