#pragma once

// The process entry's work: the application delegates started inside the
// unique application, and the open entry saved before any normal end.
class AppMain {
 public:
  static int run(int argc, char** argv);
};
