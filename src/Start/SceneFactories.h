#pragma once
// The scene classes, given to the scene registry when the library loads: the registry in the shell's
// base builds every scene through these and names no scene class itself.
