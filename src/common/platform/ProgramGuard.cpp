/*
 * Calls a program's body and turns an exception that leaves it into one line on stderr and the
 * caller's failure code, while a normal return passes through unchanged.
 */
#include "common/platform/ProgramGuard.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

namespace velorin {

namespace {

// Written without allocating: the heap may be what ran out.
void say(std::string_view program, const char* text) {
    std::fwrite(program.data(), 1, program.size(), stderr);
    std::fputs(": ", stderr);
    std::fputs(text, stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
}

}  // namespace

int runGuarded(std::string_view program, int failureCode, const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        // Caught before std::exception, its base class, whose handler would otherwise take it.
        say(program, "not enough memory");
    } catch (const std::exception& error) {
        say(program, error.what());
    } catch (...) {
        say(program, "unexpected failure");
    }
    return failureCode;
}

}  // namespace velorin
