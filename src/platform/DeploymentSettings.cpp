#include "platform/DeploymentSettings.h"

#include "client/app/BuildInfo.h"
#include "platform/XDGDirectories.h"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace Vantrel {

void warnOnStandardError(std::string_view line)
{
    std::cerr << line << '\n';
}

std::optional<std::filesystem::path> deploymentSettingsFile(const EnvironmentLookup& environment)
{
    const auto configHome = XDGBaseDirectories::configHome(environment);
    if (!configHome) {
        return std::nullopt;
    }
    return *configHome / "Vantrel" / "deployment.json";
}

InfoDictionary readDeploymentSettings(const std::filesystem::path& file, const WarningSink& warn)
{
    const auto ignore = [&](std::string_view reason) {
        if (warn) {
            warn("Vantrel: ignoring the deployment settings in " + file.string() + ": " + std::string(reason));
        }
        return InfoDictionary{};
    };

    std::error_code status;
    const auto type = std::filesystem::status(file, status).type();
    if (type == std::filesystem::file_type::not_found) {
        return {};
    }
    if (status) {
        return ignore(status.message());
    }
    if (type != std::filesystem::file_type::regular) {
        return ignore("not a regular file");
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return ignore("the file cannot be opened");
    }
    const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (stream.bad()) {
        return ignore("the file cannot be read");
    }

    boost::json::error_code parseError;
    const boost::json::value document = boost::json::parse(text, parseError);
    if (parseError) {
        return ignore("not valid JSON (" + parseError.message() + ")");
    }
    if (!document.is_object()) {
        return ignore("not a JSON object");
    }
    InfoDictionary settings;
    for (const auto& member : document.get_object()) {
        if (member.value().is_string()) {
            settings.setText(std::string(member.key()), std::string(member.value().get_string()));
        } else {
            settings.setNonText(std::string(member.key()));
        }
    }
    return settings;
}

Bundle loadMainBundle(const EnvironmentLookup& environment, const WarningSink& warn)
{
    InfoDictionary info;
    if (const auto file = deploymentSettingsFile(environment)) {
        info = readDeploymentSettings(*file, warn);
    }
    info.merge(BuildInfo::versionKeys());
    return Bundle(std::move(info));
}

} // namespace Vantrel
