// The translation run.
#pragma once

namespace ej {

// One run over an English file in the current RunMode; either name may be null.
void translate_file(const char* input_name, const char* output_name);

}  // namespace ej
