#pragma once
#include <mutex>
#include <string>

namespace services {

// The install-attribution client: configured with the developer key the
// attribution service issued, the app id ("id" + store identifier) and a
// debug flag, then started. Starting only records a line; it reaches no
// network. The developer key is a secret: it is never printed.
class Attribution {
 public:
  static Attribution& shared();

  // The key from BRINDLECOVE_ATTRIBUTION_KEY; empty when unset.
  static std::string developerKeyFromEnvironment();

  void setDeveloperKey(std::string key);
  void setAppID(std::string appID);
  void setDebug(bool debug);
  void start();

  bool isStarted() const;
  std::string appID() const;
  bool isDebug() const;
  bool hasDeveloperKey() const;

 private:
  mutable std::mutex mutex_;
  std::string developerKey_;
  std::string appID_;
  bool debug_ = false;
  bool started_ = false;
};

}  // namespace services
