// Storage of the operation census counters, and the operations' names.
#include "census/Census.h"

namespace Census {

namespace {

// The position of a name is its key: nameOf uses the numeric value of an Op as the index, so value
// 0 reads "addSingle" and value 8 "compareSingle". Names must therefore stay in the order of the
// enumerators' values. More names than opCount do not compile; fewer leave empty views at the end.
constexpr std::array<std::string_view, opCount> names{"addSingle",
                                                      "addDouble",
                                                      "subtractSingle",
                                                      "subtractDouble",
                                                      "multiplySingle",
                                                      "multiplyDouble",
                                                      "divideSingle",
                                                      "divideDouble",
                                                      "compareSingle",
                                                      "compareDouble",
                                                      "toDouble",
                                                      "toSingle",
                                                      "roundToIntegerSingle",
                                                      "roundToIntegerDouble",
                                                      "floorSingle",
                                                      "sineSingle",
                                                      "sineDouble",
                                                      "cosineSingle",
                                                      "cosineDouble",
                                                      "tangentSingle",
                                                      "tangentDouble",
                                                      "arctangentSingle",
                                                      "exponentialSingle",
                                                      "exponentialDouble",
                                                      "naturalLogSingle",
                                                      "naturalLogDouble",
                                                      "powerSingle",
                                                      "random",
                                                      "dimension",
                                                      "redimension",
                                                      "arrayRelease",
                                                      "heapAllocate",
                                                      "heapRelease",
                                                      "heapCompact",
                                                      "arrayStore"};

// An operation added to Op without a name here would be named "" in every report.
constexpr bool everyOperationNamed() {
    // Finds only missing names. Two swapped or repeated names pass, so their order has to be
    // checked by hand against Op.
    for (const std::string_view name : names) {
        if (name.empty()) {
            return false;
        }
    }
    return true;
}
// Evaluated during compilation, so a missing name stops the build and costs nothing at run time.
static_assert(everyOperationNamed());

}  // namespace

// The returned view points at a string literal, so it stays valid for the whole run.
std::string_view nameOf(Op op) {
    const auto i = static_cast<std::size_t>(op);
    // The index is unsigned, so this one comparison covers both ends: a negative value would
    // convert to a huge index and also give "?".
    return i < names.size() ? names[i] : "?";
}

// Every caller gets a reference to the same object, so a change made through one is seen by the
// others.
Counts& counters() {
    // Being local to the function, the counts are ready at the first call, even from another
    // file's static initialiser.
    static Counts counts{};
    return counts;
}

}  // namespace Census
