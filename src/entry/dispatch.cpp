// ZelMain: the driver's only way in. One bounds test and one look-up in a constant table of
// 17 slots; the handler's result goes back unchanged, and an empty slot answers 2 silently.
#include "config/cold_start.h"
#include "entry/handlers.h"
#include "gates/block_transfer.h"
#include "gates/single_parse.h"

namespace zelstr {
namespace {

constexpr Handler kHandlers[] = {
    nullptr,           // ZEL_CODE_EMPTY_0
    ColdStart,         // ZEL_CODE_COLD_START
    DoNothing,         // ZEL_CODE_NOTHING_2
    SingleParse,       // ZEL_CODE_SINGLE_PARSE
    RefuseBlockParse,  // ZEL_CODE_BLOCK_PARSE
    SingleRead,        // ZEL_CODE_SINGLE_READ
    RefuseBlockRead,   // ZEL_CODE_BLOCK_READ
    SingleWrite,       // ZEL_CODE_SINGLE_WRITE
    nullptr,           // ZEL_CODE_EMPTY_8
    nullptr,           // ZEL_CODE_EMPTY_9
    RefuseBlockWrite,  // ZEL_CODE_BLOCK_WRITE
    DoNothing,         // ZEL_CODE_NOTHING_11
    DoNothing,         // ZEL_CODE_NOTHING_12
    DoNothing,         // ZEL_CODE_NOTHING_13
    GetZelInfo,        // ZEL_CODE_GET_ZEL_INFO
    DoNothing,         // ZEL_CODE_NOTHING_15
    nullptr,           // ZEL_CODE_EMPTY_16
};
static_assert(sizeof(kHandlers) / sizeof(kHandlers[0]) == ZEL_HANDLER_SLOTS,
              "one slot per function code 0 to 16");
static_assert(ZEL_CODE_EMPTY_16 + 1u == ZEL_HANDLER_SLOTS, "the last code has the last slot");

}  // namespace
}  // namespace zelstr

extern "C" ZEL_EXPORT int32_t ZEL_STDCALL ZelMain(const DriverRequest* request) {
  const uint32_t code = request->functionCode;
  if (code >= ZEL_HANDLER_SLOTS) return ZEL_RESULT_NO_HANDLER;
  const zelstr::Handler handler = zelstr::kHandlers[code];
  if (handler == nullptr) return ZEL_RESULT_NO_HANDLER;
  return handler(request);
}
