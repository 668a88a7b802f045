// config/command_line/command_line_info.cpp
#include "config/command_line/command_line_info.h"

namespace zorva::config {

CZorvaCommandLineInfo::CZorvaCommandLineInfo(int argc, const char* const* argv)
{
    for (int i = 0; i < argc; ++i)
        arguments_.emplace_back(argv[i] ? argv[i] : "");
}

CZorvaCommandLineInfo::CZorvaCommandLineInfo(const std::string& program, const std::vector<std::string>& arguments)
{
    arguments_.push_back(program);
    arguments_.insert(arguments_.end(), arguments.begin(), arguments.end());
}

void CZorvaCommandLineInfo::ParseParam(const char* param, bool isFlag, bool)
{
    // The framework strips the slash of a flag; put it back so that the
    // early pass sees the argument as typed.
    arguments_.push_back(std::string(isFlag ? "/" : "") + (param ? param : ""));
}

const char* const* CZorvaCommandLineInfo::Argv()
{
    pointers_.clear();
    for (const std::string& argument : arguments_)
        pointers_.push_back(argument.c_str());
    pointers_.push_back(nullptr);
    return pointers_.data();
}

}  // namespace zorva::config
