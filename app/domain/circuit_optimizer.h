// The multi-hop ranking's place in the trade-data state; it has no operation.
#pragma once

namespace veltrakin::trade {

class CircuitOptimizer {};

}  // namespace veltrakin::trade
