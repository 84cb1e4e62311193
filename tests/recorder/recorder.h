// A recording stand-in for the GL, GLU and GLUT entry points the system calls. Linked in place
// of the real libraries, it keeps every call, in order, with its arguments, so a test can assert
// on the exact call stream. glutMainLoop returns at once.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct Call {
    std::string name;
    std::vector<double> args;     // numeric arguments in order, widened exactly to double
    std::string text;             // a string argument (the window title)
    std::uintptr_t function = 0;  // a callback argument

    bool operator==(const Call& other) const
    {
        return name == other.name && args == other.args && text == other.text &&
               function == other.function;
    }
};

// A call with numeric arguments only.
Call call(std::string name, std::vector<double> args = {});
// A call that takes a callback, compared by address.
template <typename F>
Call callWith(std::string name, F* fn, std::vector<double> args = {})
{
    Call c = call(std::move(name), std::move(args));
    c.function = reinterpret_cast<std::uintptr_t>(fn);
    return c;
}

// Every call since the last clear.
const std::vector<Call>& recordedCalls();
// Forgets the calls recorded so far.
void clearRecording();
// The calls named `name`, in order.
std::vector<Call> recordedCalls(const std::string& name);

// The callbacks registered so far (null until registered).
struct Callbacks {
    void (*timer)(int) = nullptr;
    void (*display)() = nullptr;
    void (*mouse)(int, int, int, int) = nullptr;
    void (*motion)(int, int) = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
};
const Callbacks& registeredCallbacks();

// What the GL queries (glGetIntegerv, glGetBooleanv) answer: GL's defaults for a double-buffered
// window (pack alignment 4, the back buffer read), changed by the recorded setters
// (glPixelStorei, glReadBuffer) and by setQueried. resetQueried brings back the defaults.
void setQueried(unsigned name, int value);
void resetQueried();

// What glGetFloatv, and glGetIntegerv for a query of several values (GL_VIEWPORT), answer:
// the values set here, the identity for the two matrices until set, and zeros otherwise.
// resetQueried forgets them too.
void setQueriedValues(unsigned name, std::vector<double> values);

// The vertices a glDrawRangeElements drew from the enabled client-side arrays,
// in the order drawn (an index's vertex each time it is named), read through the pointers given:
// positions of 4 floats, colours of 4 bytes and texture coordinates of 2 floats a vertex (the
// layouts the recorder reads), empty for an array not enabled.
struct DrawnArrays {
    unsigned mode = 0;
    std::vector<float> positions;
    std::vector<unsigned char> colours;
    std::vector<float> texCoords;
};
// Every draw since the last clearRecording, in order.
const std::vector<DrawnArrays>& recordedArrays();

// What glutBitmapWidth answers for every character.
const int recorderCharacterWidth = 9;

// Prints a call as "glVertex3f(1, 2, 0)", with every digit needed to tell floats apart.
std::ostream& operator<<(std::ostream& out, const Call& c);
