#pragma once
// pixo --build SOURCE OUTPUT [...]: the wizard's build from a script.
#include <ostream>
#include <string>
#include <vector>

namespace pixo {

// args: what follows "--build". Progress and errors go to err. Returns the
// exit status: 0 done, 1 the build failed, 2 bad arguments.
int runBuildCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace pixo
