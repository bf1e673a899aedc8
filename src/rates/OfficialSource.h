// The publishers whose own tables fill the rate tables' holes (OfficialSources.h). Alone in
// this header so that widgets can name one without the store's headers.
#pragma once

namespace orv::rates {

enum class OfficialSource { Surs, Bsi };

}  // namespace orv::rates
