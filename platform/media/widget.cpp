/*
 * Counts widget changes atomically: no increment is lost, but relaxed order publishes no other
 * data.
 */
#include "platform/media/widget.h"

#include <atomic>

namespace br {
namespace {
std::atomic<uint64_t> widgetGeneration{1};
}

uint64_t WidgetGeneration() { return widgetGeneration.load(std::memory_order_relaxed); }

void WidgetsChanged() { widgetGeneration.fetch_add(1, std::memory_order_relaxed); }

}  // namespace br
