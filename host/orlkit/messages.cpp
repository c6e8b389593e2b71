// err of our stand-in host library: formats the message (%s and %u only, bounded), keeps it
// with its class and shows it; in copy-only mode it returns at once.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "orlkit/state/sim_state.h"

namespace orlkit {
namespace {

// Copies until text ends or only the terminator's byte is left; used carries over between calls,
// and truncation is silent.
void Append(char* out, std::size_t size, std::size_t& used, const char* text) {
  while (*text != '\0' && used + 1 < size) out[used++] = *text++;
}

// Supports only %s, %u and %%; any other % sequence is copied as plain characters and takes no
// argument, so "at %u of %s" with 7 and "HR1" gives "at 7 of HR1" while "%d" stays "%d".
void FormatMessage(char* out, std::size_t size, const char* format, va_list values) {
  std::size_t used = 0;
  for (const char* f = format; *f != '\0' && used + 1 < size; ++f) {
    if (f[0] == '%' && f[1] == 's') {
      const char* text = va_arg(values, const char*);
      // A null string shows as "(null)" instead of being read.
      Append(out, size, used, text != nullptr ? text : "(null)");
      ++f;
    } else if (f[0] == '%' && f[1] == 'u') {
      char digits[16];
      std::snprintf(digits, sizeof(digits), "%u", va_arg(values, unsigned));
      Append(out, size, used, digits);
      ++f;
    } else if (f[0] == '%' && f[1] == '%') {
      out[used++] = '%';
      ++f;
    } else {
      out[used++] = *f;
    }
  }
  // used stays below size throughout, so the terminator always fits.
  out[used] = '\0';
}

// Counts a message that the log has no room for, by its class and format.
void CountDropped(SimState& state, int32_t messageClass, const char* format) {
  OrlSimDropped* kind = nullptr;
  // Searches only slots in use; once the table is full, reaching the last slot matches any class
  // and format.
  for (uint32_t i = 0; i < state.droppedKinds && kind == nullptr; ++i) {
    OrlSimDropped& known = state.dropped[i];
    const bool last = i + 1 == ORL_SIM_DROPPED_KINDS;  // takes every kind without room
    if (last || (known.messageClass == messageClass &&
                 std::strncmp(known.format, format, sizeof(known.format) - 1) == 0)) {
      kind = &known;
    }
  }
  if (kind == nullptr && state.droppedKinds < ORL_SIM_DROPPED_KINDS) {
    kind = &state.dropped[state.droppedKinds++];
    kind->messageClass = messageClass;
    kind->count = 0;
    const bool last = state.droppedKinds == ORL_SIM_DROPPED_KINDS;
    // The slot that fills the table keeps no format, since it gathers every kind seen later.
    std::snprintf(kind->format, sizeof(kind->format), "%s", last ? "" : format);
  }
  if (kind != nullptr) ++kind->count;
}

void KeepMessage(int32_t messageClass, const char* format, const char* text) {
  SimState& state = State();
  OrlSimMessageSink sink = nullptr;
  void* context = nullptr;
  bool echo = false;
  {
    // Sink, context and echo are copied under the lock and used after it, so a sink may call the
    // message functions here without blocking on this non-recursive mutex.
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.logging && state.messages.Keeps()) {
      OrlSimMessage& slot = state.messages.Append();
      slot.messageClass = messageClass;
      std::snprintf(slot.text, sizeof(slot.text), "%s", text);
    } else if (state.logging) {
      state.messages.CountOnly();
      CountDropped(state, messageClass, format);
    }
    sink = state.sink;
    context = state.sinkContext;
    echo = state.echo;
  }
  // A sink takes precedence over echo; echo writes to stderr tagged with the class.
  if (sink != nullptr) {
    sink(messageClass, text, context);
  } else if (echo) {
    std::fprintf(stderr, "[%d] %s\n", static_cast<int>(messageClass), text);
  }
}

}  // namespace

}  // namespace orlkit

extern "C" ORLKIT_API void err(int32_t messageClass, const char* format, ...) {
  // Copy-only mode is checked without the lock and before any formatting.
  if (orlkit::State().copyOnly.on.load(std::memory_order_relaxed)) return;
  char text[ORL_SIM_MESSAGE_SIZE];
  va_list values;
  va_start(values, format);
  orlkit::FormatMessage(text, sizeof(text), format, values);
  va_end(values);
  // The raw format goes along so that dropped messages are grouped by format rather than by their
  // text.
  orlkit::KeepMessage(messageClass, format, text);
}

extern "C" ORLKIT_API void OrlSimSetEcho(int32_t on) {
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.echo = on != 0;
}

extern "C" ORLKIT_API void OrlSimSetMessageSink(OrlSimMessageSink sink, void* context) {
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.sink = sink;
  state.sinkContext = context;
}

extern "C" ORLKIT_API void OrlSimSetLogging(int32_t on) {
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.logging = on != 0;
}

extern "C" ORLKIT_API uint32_t OrlSimMessageCount(void) {
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.messages.Count();
}

extern "C" ORLKIT_API int32_t OrlSimMessageAt(uint32_t index, OrlSimMessage* out) {
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // out is dereferenced, so it must point to a message; the result is 1 only when At finds index.
  return state.messages.At(index, *out) ? 1 : 0;
}

extern "C" ORLKIT_API uint32_t OrlSimDroppedKinds(void) {
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.droppedKinds;
}

extern "C" ORLKIT_API int32_t OrlSimDroppedAt(uint32_t index, OrlSimDropped* out) {
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (index >= state.droppedKinds) return 0;
  *out = state.dropped[index];
  return 1;
}

extern "C" ORLKIT_API void OrlSimClearMessages(void) {
  orlkit::SimState& state = orlkit::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.messages.Clear();
  // Resetting droppedKinds frees every dropped slot; each is initialised again when next taken.
  state.droppedKinds = 0;
}
