#pragma once

// The process entry's work: the application delegates started inside the
// one instance of the application for its data folder, and the open entry
// saved before any normal end.
class AppMain {
 public:
  static int run(int argc, char** argv);
};
