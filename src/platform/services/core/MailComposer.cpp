/*
 * Builds an RFC 6068 mailto: address from the composer's fields and hands it to URLOpener.
 * compose() holds a reference to itself until the opener's callback has reported the outcome to
 * the weakly held delegate.
 */
#include "platform/services/core/MailComposer.hpp"

#include <cstdio>

#include "platform/services/core/URLOpener.hpp"

namespace services {

namespace {

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Each byte outside the kept set becomes %XX in uppercase hex, so a space gives "%20" and UTF-8
// "é" (C3 A9) gives "%C3%A9".
std::string percentEncode(const std::string& text, bool keepAt) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if (unreserved(c) || (keepAt && c == '@')) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  return out;
}

// Header values stay on one line.
std::string oneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A CRLF pair collapses to a single space: "a\r\nb" gives "a b", while a lone CR or LF each
    // become one space.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += (c == '\r' || c == '\n') ? ' ' : c;
  }
  return out;
}

// Every line break of the body as CRLF, whatever it came as.
std::string crlfLines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // CR, LF and CRLF each become exactly one CRLF, so "a\r\nb\nc" gives "a\r\nb\r\nc" without
      // doubling the existing pair.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::shared_ptr<MailComposer> MailComposer::create() { return std::shared_ptr<MailComposer>(new MailComposer()); }

bool MailComposer::canSendMail() { return URLOpener::shared().hasHandlerForScheme("mailto"); }

void MailComposer::setMessageBody(std::string body, bool isHTML) {
  if (isHTML) std::fprintf(stderr, "The mail body is sent as plain text.\n");
  body_ = std::move(body);
}

std::string MailComposer::mailtoURL() const { return mailtoURL(recipients_, subject_, body_); }

std::string MailComposer::mailtoURL(const std::vector<std::string>& recipients, const std::string& subject,
                                    const std::string& body) {
  std::string url = "mailto:";
  for (std::size_t i = 0; i < recipients.size(); ++i) {
    if (i) url += ',';
    url += percentEncode(oneLine(recipients[i]), true);
  }
  char separator = '?';
  if (!subject.empty()) {
    url += separator;
    url += "subject=" + percentEncode(oneLine(subject), false);
    separator = '&';
  }
  if (!body.empty()) {
    url += separator;
    url += "body=" + percentEncode(crlfLines(body), false);
  }
  return url;
}

void MailComposer::compose() {
  if (inFlight_) return;  // one hand-off at a time
  // Keeps the composer alive while the opener works, even if the caller drops its pointer.
  // shared_from_this needs shared_ptr ownership, which the private constructor and create()
  // ensure.
  inFlight_ = shared_from_this();
  URLOpener::shared().open(mailtoURL(), [this](bool handedOff) {
    // Moved into a local so the composer is released only after the delegate has been told. A
    // compose() called from the delegate is accepted, because inFlight_ is already empty.
    auto self = std::move(inFlight_);
    if (auto delegate = delegate_.lock()) {
      delegate->mailComposeControllerDidFinish(
          *this, handedOff ? MailComposeResult::handedOff : MailComposeResult::failed,
          handedOff ? std::nullopt : std::optional<std::string>("No mail program took the message."));
    }
  });
}

}  // namespace services
