// Loaded into a benchmarked process with LD_PRELOAD. It writes one line per
// event to the file named by BRINDLECOVE_PROBE_OUT, each with the monotonic
// clock in microseconds (the same clock as the launcher's):
//   frame <t>   the first frame any window drew
//   marker <t>  the first frame in which a label with the text of
//               BRINDLECOVE_PROBE_MARKER was drawn
//   tapped <t>  after BRINDLECOVE_PROBE_TAP was given: the label with that
//               text was tapped (its nearest click gesture released), once,
//               after the marker was drawn (and, with
//               BRINDLECOVE_PROBE_TAP_DELAY_MS, that many ms after it)
#include <gtk/gtk.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

FILE* out = nullptr;
const char* markerText = nullptr;
const char* tapText = nullptr;
unsigned tapDelayMs = 0;
bool framed = false, marked = false, tapped = false, tapPlanned = false;

void note(const char* what) {
  std::fprintf(out, "%s %lld\n", what, static_cast<long long>(g_get_monotonic_time()));
  std::fflush(out);
}

GtkWidget* findLabel(GtkWidget* widget, const char* text) {
  if (GTK_IS_LABEL(widget) && gtk_widget_get_mapped(widget) &&
      std::strcmp(gtk_label_get_text(GTK_LABEL(widget)), text) == 0)
    return widget;
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child)) {
    if (GtkWidget* found = findLabel(child, text)) return found;
  }
  return nullptr;
}

gboolean tap(gpointer window) {
  GtkWidget* label = findLabel(GTK_WIDGET(window), tapText);
  for (GtkWidget* w = label; w; w = gtk_widget_get_parent(w)) {
    GListModel* controllers = gtk_widget_observe_controllers(w);
    for (guint i = 0; i < g_list_model_get_n_items(controllers); ++i) {
      auto* controller = static_cast<GObject*>(g_list_model_get_item(controllers, i));
      const bool click = GTK_IS_GESTURE_CLICK(controller);
      if (click && !tapped) {
        tapped = true;
        note("tapped");
        g_signal_emit_by_name(controller, "released", 1, 1.0, 1.0);
      }
      g_object_unref(controller);
    }
    g_object_unref(controllers);
    if (tapped) break;
  }
  // Not there yet: the next frame tries again.
  if (!tapped) tapPlanned = false;
  return G_SOURCE_REMOVE;
}

void afterPaint(GdkFrameClock*, gpointer window) {
  if (!framed) {
    framed = true;
    note("frame");
  }
  if (markerText && !marked && findLabel(GTK_WIDGET(window), markerText)) {
    marked = true;
    note("marker");
    if (std::getenv("BRINDLECOVE_PROBE_HEAP")) {
      struct mallinfo2 info = mallinfo2();
      std::fprintf(stderr, "probe heap: in use %zu kB, free %zu kB, mmapped %zu kB, arena %zu kB\n", info.uordblks / 1024,
                   info.fordblks / 1024, info.hblkhd / 1024, info.arena / 1024);
      if (std::getenv("BRINDLECOVE_PROBE_TRIM")) malloc_trim(0);
    }
  }
  if (marked && tapText && !tapped && !tapPlanned) {
    tapPlanned = true;
    if (tapDelayMs)
      g_timeout_add(tapDelayMs, tap, window);
    else
      g_idle_add(tap, window);
  }
}

void watch(GtkWidget* widget) {
  if (!GTK_IS_WINDOW(widget) || g_object_get_data(G_OBJECT(widget), "probe")) return;
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(widget));
  if (!surface) return;
  g_object_set_data(G_OBJECT(widget), "probe", widget);
  g_signal_connect(gdk_surface_get_frame_clock(surface), "after-paint", G_CALLBACK(afterPaint), widget);
}

gboolean onMap(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
  watch(static_cast<GtkWidget*>(g_value_get_object(&values[0])));
  return TRUE;
}

// Runs on the first turn of the main loop, once the display is open.
gboolean install(gpointer) {
  if (!gdk_display_get_default()) return G_SOURCE_CONTINUE;
  g_type_class_unref(g_type_class_ref(GTK_TYPE_WIDGET));
  g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, onMap, nullptr, nullptr);
  // Windows shown before the loop first turned.
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    if (gtk_widget_get_mapped(GTK_WIDGET(w->data))) watch(GTK_WIDGET(w->data));
  }
  g_list_free(windows);
  return G_SOURCE_REMOVE;
}

__attribute__((constructor)) void start() {
  const char* path = std::getenv("BRINDLECOVE_PROBE_OUT");
  if (!path || !*path) return;
  out = std::fopen(path, "w");
  if (!out) return;
  markerText = std::getenv("BRINDLECOVE_PROBE_MARKER");
  tapText = std::getenv("BRINDLECOVE_PROBE_TAP");
  if (const char* delay = std::getenv("BRINDLECOVE_PROBE_TAP_DELAY_MS")) tapDelayMs = std::strtoul(delay, nullptr, 10);
  // Children (the web engine's processes) must not load the probe again.
  unsetenv("LD_PRELOAD");
  g_idle_add_full(G_PRIORITY_HIGH, install, nullptr, nullptr);
}

}  // namespace
