#include "app/startup.hpp"
#include "update_bundle/swap_helper.hpp"

int main(int argc, char** argv) {
  // A run as the update swap helper exchanges two bundles and ends; it builds nothing else.
  if (auto helper_status = update_bundle::run_helper(argc, argv)) return *helper_status;
  return app::run(argc, argv);
}
