#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/services/core/MailComposeDelegate.hpp"

namespace services {

// A mail written for the user: recipients, subject and a plain-text body,
// handed to the desktop's mail program as a mailto: address, where the user
// reviews and sends it. The composer keeps itself alive until the hand-off
// ends and then tells its delegate.
class MailComposer : public std::enable_shared_from_this<MailComposer> {
 public:
  static std::shared_ptr<MailComposer> create();

  // Whether the desktop has a program for mailto: addresses.
  static bool canSendMail();

  void setMailComposeDelegate(std::weak_ptr<MailComposeDelegate> delegate) { delegate_ = std::move(delegate); }
  void setToRecipients(std::vector<std::string> recipients) { recipients_ = std::move(recipients); }
  void setSubject(std::string subject) { subject_ = std::move(subject); }
  // Only plain text travels in a mailto: address; an HTML body is sent as its text.
  void setMessageBody(std::string body, bool isHTML);

  const std::vector<std::string>& toRecipients() const { return recipients_; }
  const std::string& subject() const { return subject_; }
  const std::string& messageBody() const { return body_; }

  // The mailto: address of this mail.
  std::string mailtoURL() const;
  // Hands the mail over; the delegate hears how it ended.
  void compose();

  // RFC 6068: recipients joined by commas, each address percent-encoded
  // except its unreserved characters and "@"; subject and body as query
  // values with everything but unreserved characters percent-encoded (UTF-8
  // octets), line breaks in the body as CRLF. Line breaks in the subject or
  // in an address become spaces, so that no header can be added through them.
  static std::string mailtoURL(const std::vector<std::string>& recipients, const std::string& subject,
                               const std::string& body);

 private:
  MailComposer() = default;

  std::weak_ptr<MailComposeDelegate> delegate_;
  std::vector<std::string> recipients_;
  std::string subject_;
  std::string body_;
  std::shared_ptr<MailComposer> inFlight_;
};

}  // namespace services
