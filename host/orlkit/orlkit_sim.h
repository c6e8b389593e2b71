/* Control side of our stand-in host library: what tests, benchmarks and the host emulator use
 * to set up the simulated target drivers and to see every call and message. The driver itself
 * knows only err and the three block calls of the host interface. */
#ifndef ORLKIT_SIM_H
#define ORLKIT_SIM_H

#include "zelstr/host_interface.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  ORL_SIM_TARGETS = 256,     /* every value of the target byte */
  ORL_SIM_AREAS = 16,        /* memory areas per target */
  ORL_SIM_AREA_NAME = 32,    /* an area's name, NUL included */
  ORL_SIM_AREA_SIZE = 256,   /* bytes per area at most */
  ORL_SIM_MAX_TRANSFER = 80, /* bytes a simulated transfer moves at most */
  ORL_SIM_MESSAGE_SIZE = 512,
  ORL_SIM_LOG_ENTRIES = 1024, /* messages and calls kept: the first messages since the
                               * clear (the rest are counted), the last calls */
  ORL_SIM_DROPPED_KINDS = 16, /* kinds of messages counted beyond the kept ones */
  ORL_SIM_FORMAT_SIZE = 128,
  ORL_SIM_NAME_SIZE = 256,   /* a host or serial device as a URL names it, NUL included */
  ORL_SIM_DEVICE_SIZE = 320, /* a device in words, NUL included */
  ORL_SIM_WHY_SIZE = 512     /* why a URL or an attachment was refused, NUL included */
};

/* Which block call; ORL_SIM_ANY_CALL in an injection stands for all three. */
enum { ORL_SIM_ANY_CALL = 0, ORL_SIM_PARSE = 1, ORL_SIM_READ = 2, ORL_SIM_WRITE = 3 };

/* What serves a target: nothing, simulated memory, or a device of one kind. */
enum {
  ORL_SIM_KIND_NONE = 0,
  ORL_SIM_KIND_SIMULATED = 1,
  ORL_SIM_KIND_MODBUS_TCP = 2,
  ORL_SIM_KIND_MODBUS_RTU = 3,
  ORL_SIM_KIND_S7 = 4
};

/* A live target's result for a Modbus exception e other than those the driver tells apart
 * (2 and 3, which answer ORL_RESULT_REJECTED) is ORL_SIM_RESULT_EXCEPTION_BASE + e. */
enum { ORL_SIM_RESULT_EXCEPTION_BASE = 100 };

/* Why a call to a live target failed, beside its result: the result tells the driver what
 * happened, this tells a person why. The one vocabulary of failures: the stand-in finds them,
 * tools explain them. */
enum {
  ORL_SIM_FAILURE_NONE = 0,
  ORL_SIM_FAILURE_NAME = 1,    /* the host name could not be resolved */
  ORL_SIM_FAILURE_REFUSED = 2, /* the connection was refused */
  ORL_SIM_FAILURE_CONNECT = 3, /* no connection within the timeout */
  ORL_SIM_FAILURE_SILENT = 4,  /* connected, but no answer within the timeout */
  ORL_SIM_FAILURE_RESET = 5,   /* the connection was reset or closed by the other end */
  ORL_SIM_FAILURE_OTHER = 6,   /* anything else (a garbled answer, a system error) */
  ORL_SIM_FAILURE_LINE = 7,    /* the serial line could not be opened, or failed */
  ORL_SIM_FAILURE_DENIED = 8   /* the device answered, refusing the request for another reason
                                * than its address (an S7 controller's protection) */
};

/* The target that served a call, as a person names it. */
typedef struct OrlSimTargetInfo {
  uint32_t kind;                    /* ORL_SIM_KIND_* */
  uint32_t unit;                    /* a Modbus device's unit; 0 otherwise */
  uint32_t timeoutMs;               /* how long a connect or an answer may take; 0: no device */
  char name[ORL_SIM_NAME_SIZE];     /* what its URL names: a host, or a serial device */
  char device[ORL_SIM_DEVICE_SIZE]; /* the device in a sentence: "127.0.0.1:1502",
                                     * "unit 7 on /dev/ttyUSB0 (19200 baud, 8E1)" */
  char line[ORL_SIM_DEVICE_SIZE];   /* a serial line and its settings: "/dev/ttyUSB0 (19200 baud,
                                     * 8E1)"; "" for other kinds */
} OrlSimTargetInfo;

/* One block call as the driver made it. */
typedef struct OrlSimCall {
  uint32_t kind;                       /* ORL_SIM_PARSE, ORL_SIM_READ or ORL_SIM_WRITE */
  uint32_t mode;                       /* first argument */
  uint32_t target;                     /* the target byte */
  char address[256];                   /* the address part, cut to 255 characters */
  uint32_t count;                      /* element count */
  uint32_t last;                       /* last argument of OrlReadBlock, else 0 */
  uint32_t result;                     /* what the call returned */
  uint32_t moved;                      /* bytes copied to or from the buffer */
  uint8_t bytes[ORL_SIM_MAX_TRANSFER]; /* a write: what the target received; a read: what it gave */
  uint32_t failure;                    /* a live target's ORL_SIM_FAILURE_*; 0 otherwise */
  OrlSimTargetInfo served;             /* what served it (kind ORL_SIM_KIND_NONE: nothing) */
} OrlSimCall;

/* One message as err kept it. */
typedef struct OrlSimMessage {
  int32_t messageClass;
  char text[ORL_SIM_MESSAGE_SIZE];
} OrlSimMessage;

/* Messages beyond the kept ones, counted by class and format; format is "" for the last kind,
 * which counts every message of a kind that found no room. */
typedef struct OrlSimDropped {
  int32_t messageClass;
  uint32_t count;
  char format[ORL_SIM_FORMAT_SIZE];
} OrlSimDropped;

typedef void (*OrlSimMessageSink)(int32_t messageClass, const char* text, void* context);

/* Says what this library is: "zelstr stand-in ORLKIT <version>". The host's own ORLKIT
 * has no such export, so a tool finds out which one it has loaded. */
ORLKIT_API const char* OrlSimStandIn(void);

/* Back to the start: no target installed, no injection, logs empty, echo on, no sink. */
ORLKIT_API void OrlSimReset(void);

/* Messages. Each err call is formatted, kept (with its class) and shown: through the sink if
 * one is set, else, while echo is on, as "[class] text" on standard error. */
ORLKIT_API void OrlSimSetEcho(int32_t on);
ORLKIT_API void OrlSimSetMessageSink(OrlSimMessageSink sink, void* context);
ORLKIT_API void OrlSimSetLogging(int32_t on);
ORLKIT_API uint32_t OrlSimMessageCount(void); /* since the last clear, kept or not */
/* Copies message index (0 = first since the clear) into *out while the log is locked, so that
 * other threads may go on calling; returns 0, leaving *out alone, when the message was not
 * kept (beyond the first ORL_SIM_LOG_ENTRIES) or is not there, else 1. */
ORLKIT_API int32_t OrlSimMessageAt(uint32_t index, OrlSimMessage* out);
/* The kinds of messages counted but not kept since the clear, and each of them. */
ORLKIT_API uint32_t OrlSimDroppedKinds(void);
ORLKIT_API int32_t OrlSimDroppedAt(uint32_t index, OrlSimDropped* out);
ORLKIT_API void OrlSimClearMessages(void); /* the kept and the counted ones */

/* Targets. A target that is installed has an element size (1, 2 or 4) and named memory
 * areas; its address syntax is the name of one of its areas. With acceptAll set its parse
 * accepts every address. Returns 0, or -1 for an impossible request. */
ORLKIT_API int32_t OrlSimInstall(uint32_t target, uint32_t elementSize, int32_t acceptAll);
ORLKIT_API void OrlSimUninstall(uint32_t target);
/* The element size of an installed target, 0 for one that is not installed. */
ORLKIT_API uint32_t OrlSimElementSize(uint32_t target);
/* How many bytes one element of a block at address moves on target, simulated or live (a
 * Modbus target: 2 for HR<n>, 4 for HR<n>.D, 1 for HR<n>.H and .L; an S7 target: 1, 2 or 4
 * for B, W or D); 0 when nothing serves the target or it does not take the address. */
ORLKIT_API uint32_t OrlSimElementBytes(uint32_t target, const char* address);
/* What serves target: ORL_SIM_KIND_NONE, _SIMULATED, _MODBUS_TCP, _MODBUS_RTU or _S7. */
ORLKIT_API uint32_t OrlSimTargetKind(uint32_t target);
/* The target as a person names it, as each of its calls records it (served): 1, or 0 when
 * nothing serves it. */
ORLKIT_API int32_t OrlSimTargetServed(uint32_t target, OrlSimTargetInfo* info);
/* Adds (or finds) a zero-filled area; returns its memory, or null when there is no room. */
ORLKIT_API uint8_t* OrlSimAddArea(uint32_t target, const char* name, uint32_t size);
ORLKIT_API uint8_t* OrlSimFindArea(uint32_t target, const char* name, uint32_t* size);

/* Live targets: target is served by a device instead of simulated memory, named by a URL
 * whose scheme chooses the kind:
 *   modbus-tcp://HOST[:PORT][/UNIT]   a Modbus TCP device (port 502, unit 1 by default)
 *   modbus-rtu:DEVICE[?unit=U&baud=B&parity=N|E|O&data=7|8&stop=1|2]
 *                                     a unit on a Modbus RTU serial line (/dev/ttyUSB0, COM5;
 *                                     unit 1, 19200 baud, 8E1 by default)
 *   s7://HOST[:PORT][?rack=R&slot=S]  an S7 controller over ISO-on-TCP (IPv4; port 102, rack 0,
 *                                     slot 1 by default)
 * A Modbus target's address syntax is HR<n> or IR<n> with an optional .D, .H or .L; its
 * results are 0 done, 1 address rejected (syntax, bounds, a write to IR, Modbus exception 2 or
 * 3), 3 not attached, 7 communication error, 2 the connection broke and was opened again but
 * the transfer was lost, ORL_SIM_RESULT_EXCEPTION_BASE + e any other Modbus exception e.
 * An S7 target's is DB<n>.DBB<b>, DB<n>.DBW<b>, DB<n>.DBD<b>, or MB, MW, MD, IB, IW, ID, QB,
 * QW, QD with <b> (elements of 1, 2 or 4 bytes from byte b); its results are those of a Modbus
 * target, 1 also for a block that the controller lacks or that ends past its block's end.
 * Nothing connects before the first read or write, and every connect and answer waits
 * timeoutMs at most. Targets on one serial line with the same settings share it, one request at
 * a time. A call to a device holds no lock while it waits for the device: calls to other
 * targets go on meanwhile, and calls to the same device take their turn.
 * Returns 0; -1 with why (at most whySize bytes, NUL included) when the URL is wrong or the
 * device cannot be served; -2 with why when this build cannot serve the URL's kind.
 * OrlSimInstall, OrlSimUninstall and OrlSimReset detach it. */
ORLKIT_API int32_t OrlLiveAttach(uint32_t target, const char* url, uint32_t timeoutMs, char* why,
                                 uint32_t whySize);
/* Checks a URL as OrlLiveAttach reads it, attaching nothing: 0, or -1 with why. */
ORLKIT_API int32_t OrlLiveCheck(const char* url, char* why, uint32_t whySize);
/* The URL forms this stand-in takes, for messages: "modbus-tcp://HOST[:PORT][/UNIT] or ...". */
ORLKIT_API const char* OrlLiveUrlForms(void);

/* The next times calls of kind (or every call while times is 0) to target return result
 * without doing anything else. A later injection for the same kind and target replaces it. */
ORLKIT_API void OrlSimInject(uint32_t kind, uint32_t target, uint32_t result, uint32_t times);
ORLKIT_API void OrlSimClearInjections(void);

/* Copy-only mode, the benchmarks' one switch: while on, every block call to any target answers
 * 0 at once, a read copies count elements of elementSize bytes (at most 80) from memory (when
 * not null) and a write copies them into it, and err drops every message unformatted; nothing
 * is logged or injected, and no lock is taken. The mode may be switched while other threads
 * call; the memory is then theirs to share. */
ORLKIT_API void OrlSimSetCopyOnly(int32_t on, uint8_t* memory, uint32_t elementSize);

ORLKIT_API uint32_t OrlSimCallCount(void); /* since the last clear */
/* Copies call index (0 = first since the clear) into *out while the log is locked; returns 0,
 * leaving *out alone, when the call has been overwritten or is not there, else 1. */
ORLKIT_API int32_t OrlSimCallAt(uint32_t index, OrlSimCall* out);
ORLKIT_API void OrlSimClearCalls(void);

#ifdef __cplusplus
}
#endif

#endif
