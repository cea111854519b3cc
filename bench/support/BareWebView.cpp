// The baseline of the memory benchmark with a page open: a bare WebKitGTK
// view in a window of the application's size, loading the address given.
// With "--idle" instead of an address the view loads nothing and only has
// its web process started (by running a trivial script), as a view kept
// ready for the next page is.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace {

void activate(GtkApplication* app, gpointer url) {
  GtkWidget* window = gtk_application_window_new(app);
  gtk_window_set_default_size(GTK_WINDOW(window), 390, 844);
  GtkWidget* view = webkit_web_view_new();
  gtk_window_set_child(GTK_WINDOW(window), view);
  if (g_strcmp0(static_cast<const char*>(url), "--idle") == 0)
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), "0", 1, nullptr, nullptr, nullptr, nullptr, nullptr);
  else
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), static_cast<const char*>(url));
  gtk_window_present(GTK_WINDOW(window));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  GtkApplication* app = gtk_application_new("com.brindlecove.BareWebView", G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app, "activate", G_CALLBACK(activate), argv[1]);
  char* args[] = {argv[0], nullptr};
  const int status = g_application_run(G_APPLICATION(app), 1, args);
  g_object_unref(app);
  return status;
}
