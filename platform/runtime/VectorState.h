#pragma once
// Qt 6.4's hash of a text of 9 to 16 characters, on processors with 256-bit AES, returns with the
// upper halves of the wide vector registers still marked in use. Until some code clears them,
// every ordinary vector instruction of the program runs slower: a full load of a week took a sixth
// longer. Loops that run per activity clear them at their top; it costs one instruction.
namespace rt {

// Marks the upper halves of the wide vector registers unused (vzeroupper) where the processor
// has them; does nothing elsewhere.
void ClearUpperVectorState() noexcept;

} // namespace rt
