// A folder of the user's own that is called core/, early on the include path: the library's
// headers must find their own core/core.h, not this one.
#error "the library's headers took the user's core/core.h for their own"
