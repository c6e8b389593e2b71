// S7 through snap7's client: connections, and a block read or written in bytes (the S7 byte
// order is the controller's own, so the block moves as it lies in memory).
#include "orlkit/links/s7_link.h"

#include <snap7.h>

#include <cerrno>
#include <cstring>

#include "orlkit/orlkit_sim.h"

namespace orlkit {
namespace {

S7Object Client(void* link) { return reinterpret_cast<S7Object>(link); }

int AreaCode(S7Area area) {
  switch (area) {
    case S7Area::kDataBlock:
      return S7AreaDB;
    case S7Area::kMarkers:
      return S7AreaMK;
    case S7Area::kInputs:
      return S7AreaPE;
    case S7Area::kOutputs:
      return S7AreaPA;
  }
  return S7AreaDB;
}

// snap7 keeps three layers of error in one number: the client's (the controller's answer, the
// top 12 bits), ISO-on-TCP's (bits 16 to 19) and the socket's (the low 16 bits, as errno
// names them on POSIX and as WSAGetLastError does on Windows).
constexpr int kClientErrors = 0xFFF00000;
constexpr int kSocketErrors = 0x0000FFFF;
constexpr int kAddressOutOfRange = 0x00900000;
constexpr int kItemNotAvailable = 0x00C00000;
constexpr int kJobTimeout = 0x02000000;
// The controller's well-formed answers that refuse a request for another reason than its
// address: a transport size or a value it does not take, more than its PDU, a function it
// lacks, a password it wants, or a refusal as such (protection, PUT/GET not permitted).
constexpr int kRefusals[] = {0x00A00000, 0x00B00000, 0x00700000, 0x00D00000, 0x01400000,
                             0x01D00000, 0x01E00000, 0x01F00000, 0x02300000};

#ifdef _WIN32
constexpr int kTimedOut = 10060;
constexpr int kReset[] = {10054, 10053, 10057, 10058};  // reset, aborted, not connected, shut
#else
constexpr int kTimedOut = ETIMEDOUT;
constexpr int kReset[] = {ECONNRESET, ECONNABORTED, ENOTCONN, EPIPE};
#endif

bool IsReset(int socketError) {
  for (const int reset : kReset) {
    if (socketError == reset) return true;
  }
  return false;
}

Outcome OutcomeOf(int error) {
  const int client = error & kClientErrors;
  // The controller's refusal of the address: no such block, or not that many bytes in it.
  if (client == kAddressOutOfRange || client == kItemNotAvailable) {
    return Outcome{ORL_RESULT_REJECTED, ORL_SIM_FAILURE_NONE, false};
  }
  for (const int refusal : kRefusals) {
    if (client == refusal) return Outcome{ORL_RESULT_COMM_ERROR, ORL_SIM_FAILURE_DENIED, false};
  }
  const int socketError = error & kSocketErrors;
  uint32_t failure = ORL_SIM_FAILURE_OTHER;
  if (socketError == kTimedOut || client == kJobTimeout) {
    failure = ORL_SIM_FAILURE_SILENT;
  } else if (IsReset(socketError)) {
    failure = ORL_SIM_FAILURE_RESET;
  }
  // An answer the client did not understand, or none: the connection cannot be trusted.
  return Outcome{ORL_RESULT_COMM_ERROR, failure, true};
}

}  // namespace

bool S7Available() { return true; }

void* NewS7Client() { return reinterpret_cast<void*>(Cli_Create()); }

void FreeS7Client(void* link) {
  S7Object client = Client(link);
  if (client != 0) Cli_Destroy(&client);
}

bool S7Connect(void* link, const char* ipv4, uint32_t port, uint32_t rack, uint32_t slot,
               uint32_t timeoutMs, uint32_t& failure) {
  const S7Object client = Client(link);
  uint16_t remotePort = static_cast<uint16_t>(port);
  int32_t timeout = static_cast<int32_t>(timeoutMs);
#ifdef _WIN32
  // On Windows snap7 pings the controller before it connects; the caller has just connected to
  // it, which says more.
  int32_t ping = 0;
#else
  // Elsewhere the ping timeout bounds the connect.
  int32_t ping = timeout;
#endif
  Cli_SetParam(client, p_u16_RemotePort, &remotePort);
  Cli_SetParam(client, p_i32_PingTimeout, &ping);
  Cli_SetParam(client, p_i32_SendTimeout, &timeout);
  Cli_SetParam(client, p_i32_RecvTimeout, &timeout);
  const int error = Cli_ConnectTo(client, ipv4, static_cast<int>(rack), static_cast<int>(slot));
  if (error == 0) return true;
  Cli_Disconnect(client);
  failure = OutcomeOf(error).failure;
  return false;
}

void S7Disconnect(void* link) { Cli_Disconnect(Client(link)); }

Outcome S7Request(void* link, const S7Address& address, const Request& request, OrlSimCall& call) {
  const uint32_t bytes = request.count * address.elementBytes;
  const int area = AreaCode(address.area);
  const int block = static_cast<int>(address.block);
  const int start = static_cast<int>(address.start);
  const int amount = static_cast<int>(bytes);
  const int error =
      request.kind == ORL_SIM_READ
          ? Cli_ReadArea(Client(link), area, block, start, amount, S7WLByte, request.buffer)
          : Cli_WriteArea(Client(link), area, block, start, amount, S7WLByte, request.buffer);
  if (error != 0) return OutcomeOf(error);
  std::memcpy(call.bytes, request.buffer, bytes);
  call.moved = bytes;
  return Outcome{ORL_RESULT_DONE, ORL_SIM_FAILURE_NONE, false};
}

Outcome S7ReadMost(void* link, uint32_t& bytes) {
  int requested = 0;
  int negotiated = 0;
  const int error = Cli_GetPduLength(Client(link), &requested, &negotiated);
  if (error != 0) return OutcomeOf(error);
  // A read's answer carries its data after 18 bytes of headers.
  constexpr int kAnswerHeader = 18;
  bytes = negotiated > kAnswerHeader ? static_cast<uint32_t>(negotiated - kAnswerHeader) : 0;
  return Outcome{ORL_RESULT_DONE, ORL_SIM_FAILURE_NONE, false};
}

Outcome S7ReadBytes(void* link, S7Area area, uint32_t block, uint32_t start, uint32_t bytes,
                    uint8_t* out) {
  const int error = Cli_ReadArea(Client(link), AreaCode(area), static_cast<int>(block),
                                 static_cast<int>(start), static_cast<int>(bytes), S7WLByte, out);
  if (error != 0) return OutcomeOf(error);
  return Outcome{ORL_RESULT_DONE, ORL_SIM_FAILURE_NONE, false};
}

Outcome S7ListDataBlocks(void* link, OrlBlock* blocks, uint32_t max, uint32_t& count) {
  count = 0;
  TS7BlocksOfType numbers;  // 8,192 block numbers: 16 KiB
  int listed = static_cast<int>(sizeof(numbers) / sizeof(numbers[0]));
  int error = Cli_ListBlocksOfType(Client(link), Block_DB, &numbers, &listed);
  if (error != 0) return OutcomeOf(error);
  for (int i = 0; i < listed && count < max; ++i) {
    TS7BlockInfo info{};
    error = Cli_GetAgBlockInfo(Client(link), Block_DB, numbers[i], &info);
    if (error != 0) return OutcomeOf(error);
    blocks[count++] =
        OrlBlock{static_cast<uint32_t>(numbers[i]), static_cast<uint32_t>(info.MC7Size)};
  }
  return Outcome{ORL_RESULT_DONE, ORL_SIM_FAILURE_NONE, false};
}

}  // namespace orlkit
