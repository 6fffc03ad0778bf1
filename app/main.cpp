// Glintscribe's entry point. The main window comes with the application shell; until then
// the program says so and ends.
#include <cstdio>

int main() {
  std::puts("Glintscribe: the engine and formats are built; the program has no window yet.");
  return 0;
}
