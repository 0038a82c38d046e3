// Builds the shared precompiled header (see pch.h); every other target reuses it.
