// Checks the framework's restart on a real window: the exit sequence runs to its end, then the
// executable starts again and finds the single-instance lock free.
//
// Run without arguments it is the test: it starts itself in probe mode and reads the journal the
// probes leave. In probe mode the first generation asks for a restart once set-up is done; the
// second ends itself.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/app_config.hpp"
#include "platform/app.hpp"
#include "platform/linux/single_instance.hpp"
#include "process/child_process.hpp"

namespace {

namespace fs = std::filesystem;

void journal(const std::string& line) {
  std::ofstream(std::getenv("PROBE_JOURNAL"), std::ios::app) << line << "\n";
}

int probe(char** argv) {
  const std::string me = std::to_string(getpid());
  platform::Builder builder;
  builder
      .plugin(std::make_unique<platform::linux_backend::SingleInstancePlugin>(
          "dev.quendry.restart-probe", std::vector<std::string>{argv[0]},
          [](platform::App&, const platform::linux_backend::LaunchNotice&) {}))
      .setup([me](platform::App& app, platform::SetupDone done) {
        std::ifstream in(std::getenv("PROBE_JOURNAL"));
        int starts = 0;
        for (std::string line; std::getline(in, line);) starts += line.starts_with("start");
        journal("start " + me);
        if (starts == 0) {
          app.request_restart();
        } else {
          app.exit();
        }
        done({});
      });
  auto context = platform::Context{app::make_app_config(), &assets::embedded_assets(), {}};
  auto application = builder.build(std::move(context));
  if (!application) return 1;
  return application.value()->run([me](platform::App&, platform::RunEvent event) {
    if (event == platform::RunEvent::Exit) {
      // A slow exit step: the new process must not start before it has finished.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      journal("exit " + me);
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("PROBE_JOURNAL")) return probe(argv);
  (void)argc;

  char dir_template[] = "/tmp/quendry-restart-XXXXXX";
  fs::path dir = mkdtemp(dir_template);
  fs::create_directories(dir / "run");
  fs::permissions(dir / "run", fs::perms::owner_all);
  process::Spawn spawn;
  spawn.program = fs::read_symlink("/proc/self/exe");
  spawn.env = process::current_environment();
  spawn.env["PROBE_JOURNAL"] = (dir / "journal").string();
  spawn.env["XDG_RUNTIME_DIR"] = (dir / "run").string();
  auto first = process::ChildProcess::start(spawn);
  if (!first) {
    std::cerr << first.error().message << "\n";
    return 1;
  }
  first->wait();

  std::string text;
  for (int i = 0; i < 200; ++i) {
    std::ifstream in(dir / "journal");
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
    if (std::count(text.begin(), text.end(), '\n') >= 4) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  fs::remove_all(dir);

  std::istringstream lines(text);
  std::string start1, exit1, start2, exit2;
  std::getline(lines, start1);
  std::getline(lines, exit1);
  std::getline(lines, start2);
  std::getline(lines, exit2);
  const std::string pid1 = start1.substr(start1.find(' ') + 1);
  const std::string pid2 = start2.substr(start2.find(' ') + 1);
  bool ok = start1.starts_with("start ") && exit1 == "exit " + pid1 &&
            start2.starts_with("start ") && pid2 != pid1 && exit2 == "exit " + pid2;
  std::cout << (ok ? "restart relaunched after the exit sequence\n"
                   : "unexpected journal:\n" + text);
  return ok ? 0 : 1;
}
