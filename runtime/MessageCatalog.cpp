// Every entry of the message catalog, in catalog order.
#include "runtime/MessageCatalog.h"

#include <array>

namespace MessageCatalog {

namespace {

// Turns message ids and error codes into fixed text through a constant table that is scanned in
// order. errorText maps a code to an id and hands it to lookup, which walks the entries until it
// meets the id or the closing entry. Nothing is allocated or changed on the way, so a text can
// still be fetched when the error being reported is a lack of memory.
struct Entry {
    MessageId id;
    // Views a string literal, so it stays valid for the whole run. Blanks and line breaks are part
    // of the text, because callers join the pieces without adding separators.
    std::string_view text;
};

// The array's length is deduced from the list. The phrase ids and 10FFh must keep their entries,
// since callers dereference those lookups without a check.
constexpr std::array entries{
    // Ordinary errors.
    Entry{0x1002, "Syntax error"},
    Entry{0x1003, "RETURN without GOSUB"},
    Entry{0x1004, "Out of DATA"},
    Entry{0x1005, "Illegal function call"},
    Entry{0x1006, "Overflow"},
    Entry{0x1007, "Out of memory"},
    Entry{0x1009, "Subscript out of range"},
    Entry{0x100A, "Duplicate definition"},
    Entry{0x100B, "Division by zero"},
    Entry{0x100D, "Type mismatch"},
    Entry{0x100E, "Out of string space"},
    Entry{0x1010, "String formula too complex"},
    Entry{0x1013, "No RESUME"},
    Entry{0x1014, "RESUME without error"},
    Entry{0x1018, "Device timeout"},
    Entry{0x1019, "Device fault"},
    Entry{0x101B, "Out of paper"},
    Entry{0x1028, "Variable required"},
    Entry{0x1032, "FIELD overflow"},
    Entry{0x1033, "Internal error"},
    Entry{0x1034, "Bad file name or number"},
    Entry{0x1035, "File not found"},
    Entry{0x1036, "Bad file mode"},
    Entry{0x1037, "File already open"},
    Entry{0x1038, "FIELD statement active"},
    Entry{0x1039, "Device I/O error"},
    Entry{0x103A, "File already exists"},
    Entry{0x103B, "Bad record length"},
    Entry{0x103D, "Disk full"},
    Entry{0x103E, "Input past end of file"},
    Entry{0x103F, "Bad record number"},
    Entry{0x1040, "Bad file name"},
    Entry{0x1043, "Too many files"},
    Entry{0x1044, "Device unavailable"},
    Entry{0x1045, "Communication-buffer overflow"},
    Entry{0x1046, "Permission denied"},
    Entry{0x1047, "Disk not ready"},
    Entry{0x1048, "Disk-media error"},
    Entry{0x1049, "Feature unavailable"},
    Entry{0x104A, "Rename across disks"},
    Entry{0x104B, "Path/File access error"},
    Entry{0x104C, "Path not found"},
    Entry{0x1050, "Feature removed"},
    Entry{0x10FF, "Unprintable error"},

    // Phrases of the report and the prompt.
    Entry{0x8000, "Redo from start"},
    Entry{0x8001, "Bytes free"},
    Entry{0x8006, "Random-number seed (-32768 to 32767)"},
    Entry{0x8007, "Hit any key to return to system"},
    Entry{0x8008, " in "},
    Entry{0x8009, " of "},
    Entry{0x800A, "line "},
    Entry{0x800B, "module "},
    Entry{0x800C, " at address "},
    Entry{0x800D, "*Break*"},

    // Fatal run-time errors (shown with the location).
    Entry{0x9000, "String space corrupt"},
    Entry{0x9006, "STOP"},
    Entry{0x9007, "Out of stack space"},
    Entry{0x9400, "No line number in "},

    // Run-time set-up and memory-management errors (no location, no prompt).
    Entry{0x9801, "Error during run-time initialization"},
    Entry{0x9802, "Out of memory"},
    Entry{0x9803, "DOS memory-arena error"},
    Entry{0x9804, "Far heap corrupt"},

    // Errors of the earliest start-up, each written after the 9AFFh prefix.
    Entry{0x9A00, "R6000\r\n- stack overflow\r\n"},
    Entry{0x9A02, "R6002\r\n- floating point not loaded\r\n"},
    Entry{0x9A03, "R6003\r\n- integer divide by 0\r\n"},
    Entry{0x9A04, "R6004\r\n- DOS 2.10 or later required"},
    Entry{0x9A08, "R6008\r\n- not enough space for arguments\r\n"},
    Entry{0x9A09, "R6009\r\n- not enough space for environment\r\n"},
    Entry{0x9A0C, "R6012\r\n- illegal near pointer use\r\n"},
    Entry{0x9A0D, "R6013\r\n- illegal far pointer use\r\n"},
    Entry{0x9A0E, "R6014\r\n- control-BREAK encountered\r\n"},
    Entry{0x9A0F, "R6015\r\n- unexpected interrupt\r\n"},
    Entry{0x9AFF, "\r\nrun-time error "},

    Entry{endOfCatalog, ""},
};

// Checks the last entry only: an entry with this id placed earlier would hide all those after it
// from lookup.
static_assert(entries.back().id == endOfCatalog, "the catalog ends with its closing entry");

}  // namespace

std::optional<std::string_view> lookup(MessageId id) {
    for (const Entry& entry : entries) {
        // Tested before the match, so a request for FFFFh itself yields nothing instead of the
        // closing entry's text.
        if (entry.id == endOfCatalog) {
            break;
        }
        if (entry.id == id) {
            return entry.text;
        }
    }
    return std::nullopt;
}

std::string_view errorText(ErrorCode code) {
    const bool ordinary = (code >> 8) == 0;
    // Code 9 becomes 1009h, "Subscript out of range", while 9804h has a nonzero high byte and is
    // looked up unchanged. An ordinary code is at most FFh, so the sum cannot pass 10FFh and the
    // cast loses nothing.
    const auto id = static_cast<MessageId>(ordinary ? ordinaryBase + code : code);
    if (const auto text = lookup(id)) {
        return *text;
    }
    // Reached by a code such as 1, since the table has no 1001h.
    return *lookup(unprintableError);
}

}  // namespace MessageCatalog
