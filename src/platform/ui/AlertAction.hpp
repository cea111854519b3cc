#pragma once
#include <functional>
#include <memory>
#include <string>

namespace ui {

// One button of an alert. Plain data, so it may be made on any thread.
class AlertAction {
 public:
  enum class Style { Default, Cancel, Destructive };
  using Handler = std::function<void(AlertAction&)>;

  AlertAction(std::string title, Style style, Handler handler = {});
  static std::shared_ptr<AlertAction> create(std::string title, Style style, Handler handler = {});

  const std::string& title() const { return title_; }
  Style style() const { return style_; }
  // Runs the handler, if there is one.
  void perform();

 private:
  std::string title_;
  Style style_;
  Handler handler_;
};

}  // namespace ui
