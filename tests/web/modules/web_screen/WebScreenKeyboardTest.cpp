// An open entry is used from the keyboard alone: Tab walks the bar's close,
// back, forward and reload, goes through the page's own controls and comes
// out of the page again to the next control, both ways round; each bar
// control shows its ring while it has the focus; the page's editing keys
// still edit; Enter on close closes the entry and saves it. Real keys from
// the X server, since what happens to Tab in a page is the engine's own
// handling, and the engine's hidden parts are what can trap it.
#include <algorithm>

#include "support/display/FocusRings.hpp"
#include "support/display/RealInput.hpp"
#include "web/modules/web_screen/ScreenFixture.hpp"

namespace {

using webtest::ScreenFixture;
using namespace std::chrono_literals;

class WebScreenKeyboardTest : public ScreenFixture {
 protected:
  // A stop of the walk: a bar control, or the page with the element of that
  // id focused in it ("BODY" for the page as a whole).
  struct Stop {
    ui::View* control = nullptr;
    const char* inPage = nullptr;
  };

  static std::string activeInPage(web::WebView& view) {
    return text(view, "document.activeElement ? (document.activeElement.id || document.activeElement.tagName) : ''");
  }

  // Waits until the focus is at `stop`; says where it is otherwise.
  ::testing::AssertionResult reached(WebScreen& screen, const Stop& stop) {
    auto* window = window_ui_->gtkWindow().gobj();
    auto* page = screen.webView->gtkWidget();
    auto focus = [&] { return gtk_root_get_focus(GTK_ROOT(window)); };
    auto inPage = [&] {
      auto* f = focus();
      return f && (f == page || gtk_widget_is_ancestor(f, page));
    };
    if (stop.control) {
      if (testsupport::spinUntil([&] { return focus() == stop.control->widget().gobj(); }, 3s))
        return ::testing::AssertionSuccess();
    } else {
      std::string active;
      for (int tries = 0; tries < 30; ++tries) {
        if (inPage() && (active = activeInPage(*screen.webView)) == stop.inPage) return ::testing::AssertionSuccess();
        testsupport::spinFor(100ms);
      }
    }
    auto* f = focus();
    return ::testing::AssertionFailure() << "the focus is on " << (f ? G_OBJECT_TYPE_NAME(f) : "nothing")
                                         << (inPage() ? " in the page at " + activeInPage(*screen.webView) : "");
  }
};

TEST_F(WebScreenKeyboardTest, TabWalksTheBarAndThePageBothWaysAndEnterOnCloseClosesTheEntry) {
  server.page("/form", "<script>document.cookie = 'seen=yes; max-age=3600'</script>"
                      "<p>Sign in</p><a href='#a' id=link>Help</a> <input id=field>");
  for (const bool onSpare : {true, false}) {
    SCOPED_TRACE(onSpare ? "on the spare" : "on a view of its own");
    if (onSpare) {
      tapClose(presentAndLoad(entry("keys-before")));
      ASSERT_NE(waitForSpare(), nullptr);
    } else {
      dropSpare();
    }
    auto model = entry(onSpare ? "keys-spare" : "keys-own", "/form");
    auto screen = presentAndLoad(model);
    ASSERT_TRUE(screen->webView);
    ASSERT_TRUE(testsupport::waitUntilStill(*window_ui_));
    testsupport::RealInput input(*window_ui_);
    ASSERT_TRUE(input.ready()) << "no X display with the XTest extension";

    const std::vector<const ui::View*> bar = {screen->crossButton.get(), screen->backwardButton.get(),
                                              screen->forwardButton.get(), screen->reloadButton.get()};
    auto checkRings = [&](const Stop& stop, const std::string& name) {
      const auto rings = testsupport::ringsDrawnAround(*window_ui_, bar, name);
      for (std::size_t i = 0; i < bar.size(); ++i)
        EXPECT_EQ(rings[i], bar[i] == stop.control) << name << ": the ring of bar control " << i;
    };
    struct Walk {
      bool shift;
      std::vector<Stop> stops;
    };
    ui::View* cross = screen->crossButton.get();
    const Walk forward{false,
                       {{cross}, {screen->backwardButton.get()}, {screen->forwardButton.get()},
                        {screen->reloadButton.get()}, {nullptr, "BODY"}, {nullptr, "link"}, {nullptr, "field"},
                        {cross}}};
    const Walk backward{true,
                        {{nullptr, "BODY"}, {nullptr, "field"}, {nullptr, "link"}, {screen->reloadButton.get()},
                         {screen->forwardButton.get()}, {screen->backwardButton.get()}, {cross}}};
    for (const Walk& walk : {forward, backward}) {
      for (std::size_t i = 0; i < walk.stops.size(); ++i) {
        const Stop& stop = walk.stops[i];
        const std::string name = std::string("web-keys-") + (onSpare ? "spare-" : "own-") +
                                 (walk.shift ? "back-" : "on-") + std::to_string(i);
        SCOPED_TRACE(name);
        input.key(GDK_KEY_Tab, walk.shift);
        ASSERT_TRUE(reached(*screen, stop));
        ASSERT_TRUE(testsupport::waitUntilStill(*window_ui_));
        checkRings(stop, name);
        // The page's own editing keys still reach the field.
        if (!walk.shift && stop.inPage && std::string(stop.inPage) == "field") {
          for (guint key : {GDK_KEY_a, GDK_KEY_b, GDK_KEY_BackSpace, GDK_KEY_c}) input.key(key);
          EXPECT_TRUE(testsupport::spinUntil(
              [&] { return text(*screen->webView, "document.getElementById('field').value") == "ac"; }, 3s))
              << "typed: " << text(*screen->webView, "document.getElementById('field').value");
        }
      }
    }

    // Enter on close closes the entry, as a tap does, and its state is saved.
    {
      SCOPED_TRACE("Enter on the close button");
      input.key(GDK_KEY_Return);
      waitClosedAndCaptured();
    }
    const auto saved = defaults().loadCookies(*model.id);
    EXPECT_TRUE(std::any_of(saved.begin(), saved.end(), [](const auto& c) { return c.name == "seen"; }))
        << "the close was not captured";
  }
}

}  // namespace
