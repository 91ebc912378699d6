// Gives the precompiled header of the tests a translation unit of its own.
