/* What a tool may know of each kind of target that the stand-in serves, without asking a device:
 * how its URLs and addresses are written, how many bytes one element of each address form moves,
 * the words for its refusals and failures, and what a survey of it reads. Each kind keeps this
 * row in its own file beside the operations that serve it; a tool asks the row of a URL or of
 * the kind that served a call, and never tells kinds apart itself. */
#ifndef ORLKIT_KINDS_H
#define ORLKIT_KINDS_H

#include "orlkit/orlkit_sim.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A place in a device's memory: an area of the kind (a register table, a memory area), a
 * numbered block within it where the area has them (a data block), the first unit (a register,
 * a byte) and the form of the elements from there. */
typedef struct OrlPlace {
  uint32_t area;  /* index into the kind's areas */
  uint32_t block; /* the block's number where the area has numbered blocks; else 0 */
  uint32_t start; /* the first unit */
  uint32_t form;  /* index into the kind's forms */
} OrlPlace;

typedef struct OrlArea {
  const char* name;  /* as an address or a survey's range starts: "HR", "DB", "M" */
  const char* words; /* "holding registers", "a data block", "the markers" */
  int32_t numbered;  /* holds numbered blocks (1 to 65535), each with units of its own */
  int32_t writable;  /* 0: read-only */
  int32_t surveyed;  /* read by a survey that is given no ranges */
} OrlArea;

typedef struct OrlForm {
  const char* name;         /* how an address writes it: "", ".D", ".H", ".L"; "B", "W", "D" */
  uint32_t elementBytes;    /* bytes one element brings into the host's buffer; 0: the target's
                             * element size */
  uint32_t unitsPerElement; /* units that one element takes on the device */
  int32_t byteOfUnit;       /* -1: whole units; 0: each unit's high byte alone; 1: its low byte */
} OrlForm;

typedef struct OrlKindFacts {
  uint32_t kind;    /* ORL_SIM_KIND_* */
  const char* name; /* "Modbus TCP", "S7", "simulated" */
  /* How a URL names a device of the kind. */
  const char* scheme;      /* "modbus-tcp://"; null: installed, not named by a URL */
  const char* urlForm;     /* with its settings: "modbus-tcp://HOST[:PORT][/UNIT]" */
  const char* urlShort;    /* for a syntax line: "modbus-rtu:DEVICE[?SETTINGS]" */
  const char* urlDefaults; /* "port 502, unit 1 by default" */
  const char* family;      /* what its URLs serve, for help: "Modbus", "an S7 controller" */
  const char* devices;     /* the devices of its family: "a Modbus TCP or RTU device" */
  const char* device;      /* one of them in a sentence: "the device", "the controller" */
  const char* doc;         /* where it is explained: "docs/modbus.md" */
  /* The device, and its answers in words. */
  const char* listener;    /* what listens on its port: "Modbus server"; "" for none */
  int32_t connects;        /* a connection is made before the first request is answered */
  const char* silentCheck; /* what to check when a request is not answered; %u: the unit */
  const char* rejected;    /* a read or write whose address the device refuses */
  const char* exception;   /* results above ORL_SIM_RESULT_EXCEPTION_BASE: "Modbus exception";
                            * null where none comes */
  /* Addresses. */
  const char* addressNoun;   /* "a Modbus address" */
  const char* addressSyntax; /* every form, for messages */
  const char* addressHint;   /* the forms in short, for help */
  const char* unitWords;     /* what a block counts on the device: "registers", "bytes" */
  const char* lastUnit;      /* where an area ends, in words: "register 65535" */
  uint32_t unitBytes;        /* bytes one unit brings in its whole form */
  uint32_t units;            /* units of an area or of a block: 65536 */
  const OrlArea* areas;
  uint32_t areaCount;
  const OrlForm* forms;
  uint32_t formCount;
  /* Reads an address of the kind into *place: 1, or 0 for text that is none. */
  int32_t (*readAddress)(const char* text, OrlPlace* place);
  /* Writes place as an address (at most size bytes, NUL included); its length, or 0 when the
   * kind has no such address. */
  uint32_t (*writeAddress)(const OrlPlace* place, char* text, uint32_t size);
  /* Texts: the header that a string of the kind may start with (maximum and used length, one
   * byte each), in words ("an S7 STRING header") and as a kind of finding ("S7 string header");
   * both null where strings have none. */
  const char* stringHeader;
  const char* stringHeaderKind;
  /* A survey: the most units one request may carry (0: as many as the device's negotiated
   * request size takes), whether the device lists its numbered blocks with their sizes, and
   * how many units from the first a survey given no ranges reads of each area it surveys that
   * has no numbered blocks (0: none). */
  uint32_t unitsPerRequest;
  int32_t listsBlocks;
  uint32_t surveyUnits;
  /* Texts: the byte boundary at which the device keeps a string or an array of characters
   * (2 where its blocks keep them at word boundaries, as S7 data blocks do). */
  uint32_t textAlignment;
} OrlKindFacts;

/* A numbered block of a device and its size in units, as the device lists it. */
typedef struct OrlBlock {
  uint32_t number;
  uint32_t units;
} OrlBlock;

/* Reading a device's memory as it lies, for a survey of what it holds: nothing here writes.
 * Each function makes its requests on the target's connection (opened when it is not), as a
 * block call does, and describes the last of them in *call (its result, its failure and what
 * served it); none is logged among the driver's calls.
 *
 * The most units that one read request to target's device may carry: the kind's own limit, or
 * what the device negotiated where the kind negotiates its request size (which connects). 0
 * when target is no device, or the device could not be reached. */
ORLKIT_API uint32_t OrlLiveRequestUnits(uint32_t target, OrlSimCall* call);
/* One read request: units of place's area from place's start (whole units, whatever place's
 * form), at most OrlLiveRequestUnits, into bytes (units times the kind's unitBytes, at most
 * size) in the device's order. Returns ORL_RESULT_DONE, ORL_RESULT_REJECTED when the device has
 * no such units, or another result as a block call gives it. */
ORLKIT_API uint32_t OrlLiveRead(uint32_t target, const OrlPlace* place, uint32_t units,
                                uint8_t* bytes, uint32_t size, OrlSimCall* call);
/* The numbered blocks of area on target's device with their sizes, where the kind lists them
 * (listsBlocks): at most max into blocks, how many in *count (the device may hold more). One
 * request for the list and one for each block's size. Returns ORL_RESULT_DONE or the failure's
 * result; ORL_RESULT_REJECTED where the kind lists no blocks of area. */
ORLKIT_API uint32_t OrlLiveBlocks(uint32_t target, uint32_t area, OrlBlock* blocks, uint32_t max,
                                  uint32_t* count, OrlSimCall* call);

/* Every kind, index 0 on; null after the last. */
ORLKIT_API const OrlKindFacts* OrlKindAt(uint32_t index);
/* The kind of ORL_SIM_KIND_* (a call's served.kind); null for ORL_SIM_KIND_NONE. */
ORLKIT_API const OrlKindFacts* OrlKindOf(uint32_t kind);
/* The kind whose scheme url starts with; null when none. */
ORLKIT_API const OrlKindFacts* OrlKindOfUrl(const char* url);

#ifdef __cplusplus
}
#endif

#endif
