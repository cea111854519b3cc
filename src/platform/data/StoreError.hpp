#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace data {

// What went wrong in the store: a sentence and the details behind it
// (SQLite's code and message, the file), printed as one JSON object.
struct StoreError {
  std::string description;
  nlohmann::json userInfo = nlohmann::json::object();

  std::string printedUserInfo() const { return userInfo.dump(); }
};

}  // namespace data
