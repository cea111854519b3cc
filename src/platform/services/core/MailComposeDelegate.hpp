#pragma once
#include <optional>
#include <string>

namespace services {

class MailComposer;

enum class MailComposeResult { handedOff, failed };

// Told once the composed mail was handed to the desktop's mail program, or
// could not be.
class MailComposeDelegate {
 public:
  virtual ~MailComposeDelegate() = default;
  virtual void mailComposeControllerDidFinish(MailComposer& composer, MailComposeResult result,
                                              const std::optional<std::string>& error) = 0;
};

}  // namespace services
