/*
 * Keeps the attribution client's settings behind one mutex. On the first start() it writes a
 * single status line to stderr describing them. Setters may run before or after start; start reads
 * whatever is set at that moment, and later starts change nothing.
 */
#include "platform/services/core/Attribution.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace services {

namespace {

// Keys the attribution service issues are 22 letters and digits.
bool looksLikeDeveloperKey(const std::string& key) {
  // The key must be exactly 22 characters, each passing std::isalnum. A 21- or 23-character key,
  // or one containing a dash, fails.
  return key.size() == 22 &&
         std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

}  // namespace

Attribution& Attribution::shared() {
  // Allocated once and never deleted, so the reference stays valid even during static destruction
  // at exit.
  static Attribution* const instance = new Attribution();
  return *instance;
}

std::string Attribution::developerKeyFromEnvironment() {
  const char* key = std::getenv("BRINDLECOVE_ATTRIBUTION_KEY");
  return key ? std::string(key) : std::string();
}

void Attribution::setDeveloperKey(std::string key) {
  std::lock_guard lock(mutex_);
  developerKey_ = std::move(key);
}

void Attribution::setAppID(std::string appID) {
  std::lock_guard lock(mutex_);
  appID_ = std::move(appID);
}

void Attribution::setDebug(bool debug) {
  std::lock_guard lock(mutex_);
  debug_ = debug;
}

void Attribution::start() {
  std::lock_guard lock(mutex_);
  // Only the first call logs, because started_ is never reset.
  if (started_) return;
  started_ = true;
  // Says whether a usable key is set, never what it is.
  const char* key = developerKey_.empty()                  ? "missing"
                    : looksLikeDeveloperKey(developerKey_) ? "set"
                                                           : "not 22 letters and digits";
  std::fprintf(stderr, "Attribution started: app id %s, debug %s, developer key %s.\n",
               appID_.empty() ? "(none)" : appID_.c_str(), debug_ ? "on" : "off", key);
}

bool Attribution::isStarted() const {
  std::lock_guard lock(mutex_);
  return started_;
}

std::string Attribution::appID() const {
  std::lock_guard lock(mutex_);
  return appID_;
}

bool Attribution::isDebug() const {
  std::lock_guard lock(mutex_);
  return debug_;
}

bool Attribution::hasDeveloperKey() const {
  std::lock_guard lock(mutex_);
  return !developerKey_.empty();
}

}  // namespace services
