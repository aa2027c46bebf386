/*
 * Locates this installation's JSON settings file, reads it under a size limit and turns its
 * members into the application's bundle information. Control starts in loadMainBundle, which asks
 * deploymentSettingsFile for the path, hands it to readDeploymentSettings and merges the build's
 * version keys into the result. A fault in the file as a whole yields an empty dictionary, while a
 * fault in one host setting costs only that setting, so start-up continues with the build's
 * values. Nothing is kept between calls: problems are told only through the warning sink, which
 * may be empty and is therefore tested before each use.
 */
#include "platform/DeploymentSettings.h"

#include "client/config/BuildInfo.h"
#include "client/config/DeploymentHosts.h"
#include "client/config/TMDBConfiguration.h"
#include "client/trailers/VideoSiteStreamExtractor.h"
#include "platform/XDGDirectories.h"
#include "platform/trailers/YtDlpStreamExtractor.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Vantrel {

void warnOnStandardError(std::string_view line)
{
    // std::cerr flushes after each output operation, so the line appears without an explicit
    // flush.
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

namespace {

/// Reads the whole file in one read of at most `maximumDeploymentSettingsBytes` + 1 bytes, so a
/// file that grew past the limit after it was measured is still caught. On failure `fault`
/// says why.
std::optional<std::string> readBounded(const std::filesystem::path& file, std::string& fault)
{
    // Not blocking: a FIFO put in the file's place must not hold the start-up.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // An empty fault is the signal for a missing file, which the caller passes over silently;
        // any other open error, such as a denied permission, carries its system message.
        fault = errno == ENOENT ? "" : std::error_code(errno, std::generic_category()).message();
        return std::nullopt;
    }
    struct ::stat info {};
    std::optional<std::string> text;
    if (::fstat(fd, &info) != 0) {
        fault = "the file cannot be read";
    } else if (!S_ISREG(info.st_mode)) {
        // Tested before the size, because st_size tells the content's length only for a regular
        // file.
        fault = "not a regular file";
    } else if (static_cast<std::uintmax_t>(info.st_size) > maximumDeploymentSettingsBytes) {
        fault = "larger than 1 MiB";
    } else {
        // The one extra byte tells a full file from an oversized one: 1048576 bytes read are
        // accepted, 1048577 are refused.
        std::string buffer(maximumDeploymentSettingsBytes + 1, '\0');
        ssize_t count;
        do {
            // Reading at the fixed offset 0 lets a call interrupted by a signal simply be repeated
            // from the start.
            count = ::pread(fd, buffer.data(), buffer.size(), 0);
        } while (count < 0 && errno == EINTR);
        if (count < 0) {
            fault = "the file cannot be read";
        } else if (static_cast<std::size_t>(count) > maximumDeploymentSettingsBytes) {
            fault = "larger than 1 MiB";
        } else {
            // Cuts off the unused zero bytes, which the JSON parser would otherwise reject as
            // extra text after the document.
            buffer.resize(static_cast<std::size_t>(count));
            text = std::move(buffer);
        }
    }
    ::close(fd);
    return text;
}

/// Whether the application reads the setting, or the build owns it (and the reader drops it).
bool isKnownSetting(std::string_view key)
{
    const auto named = [key](std::string_view name) { return name == key; };
    // The build's own keys count as known, so a file that holds one gets no "changes nothing" line
    // for it.
    return std::ranges::any_of(DeploymentHosts::all(),
                               [&](DeploymentHosts::Setting setting) { return named(DeploymentHosts::key(setting)); }) ||
           std::ranges::any_of(TMDBConfiguration::bearerTokenSettings, named) ||
           std::ranges::any_of(TMDBConfiguration::apiKeySettings, named) || named(extractorProgramSetting) ||
           named(extractionServiceBaseURLSetting) || std::ranges::any_of(BuildInfo::buildOwnedKeys(), named);
}

std::string_view hostFaultText(DeploymentHosts::Fault fault)
{
    switch (fault) {
    case DeploymentHosts::Fault::notText:
        return "not text (a host is written in quotes)";
    case DeploymentHosts::Fault::notPlainHost:
        return "not a plain host name or address";
    case DeploymentHosts::Fault::portOutOfRange:
        return "the port is not one from 1 to 65535 (five digits at most)";
    case DeploymentHosts::Fault::portNotTaken:
        return "this setting takes no port";
    }
    // Reached only by a value outside the named faults; with no default label, compilers can point
    // out an enumerator that the switch lacks.
    return "not a plain host name or address";
}

} // namespace

InfoDictionary readDeploymentSettings(const std::filesystem::path& file, const WarningSink& warn)
{
    // Ends the reading for a fault of the whole file: it sends the one warning line, if there is a
    // sink, and gives the empty result to return.
    const auto ignore = [&](std::string_view reason) {
        if (warn) {
            warn("Vantrel: ignoring the deployment settings in " + file.string() + ": " + std::string(reason));
        }
        return InfoDictionary{};
    };

    std::string fault;
    const std::optional<std::string> text = readBounded(file, fault);
    if (!text) {
        // A missing file is no fault: the build's defaults apply, silently.
        return fault.empty() ? InfoDictionary{} : ignore(fault);
    }

    boost::json::error_code parseError;
    // With an error code passed in, a syntax error is reported there instead of thrown. The
    // returned value is then null, so the error must be tested before the type, or bad JSON would
    // be reported as "not a JSON object".
    const boost::json::value document = boost::json::parse(*text, parseError);
    if (parseError) {
        return ignore("not valid JSON (" + parseError.message() + ")");
    }
    if (!document.is_object()) {
        return ignore("not a JSON object");
    }
    InfoDictionary settings;
    for (const auto& member : document.get_object()) {
        if (!isKnownSetting(member.key()) && warn) {
            // The name is the file's own text: quoted as JSON, so that it stays on one line.
            warn("Vantrel: " + boost::json::serialize(member.key()) + " in " + file.string() +
                 " changes nothing: no setting has that name");
        }
        if (member.value().is_string()) {
            settings.setText(std::string(member.key()), std::string(member.value().get_string()));
        } else {
            // Only the key is recorded: "TMDBAPIKey": 123 is kept as present but not text, and the
            // number is not converted to "123".
            settings.setNonText(std::string(member.key()));
        }
    }
    // The version the client reports is the build's alone.
    for (const std::string& key : BuildInfo::buildOwnedKeys()) {
        settings.remove(key);
    }
    DeploymentHosts::removeInvalid(settings, [&](std::string_view key, DeploymentHosts::Fault fault) {
        if (warn) {
            warn("Vantrel: ignoring " + std::string(key) + " in " + file.string() + ": " +
                 std::string(hostFaultText(fault)) + "; the build's host stays in use");
        }
    });
    // A host that feeds no server option: the user who set it would otherwise believe it used.
    for (const DeploymentHosts::Setting setting : DeploymentHosts::all()) {
        const std::string_view key = DeploymentHosts::key(setting);
        // Runs after the invalid hosts are removed, so a host already reported as ignored does not
        // get a second line here.
        if (!DeploymentHosts::isUsed(setting) && settings.contains(key) && warn) {
            warn("Vantrel: " + std::string(key) + " in " + file.string() +
                 " changes nothing: no server option uses it (the two local options are on "
                 "VantrelLocalNetworkHost, ports 3005 and 3006)");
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
    // Done outside the condition, so the bundle gets the version keys even without a config home
    // or a settings file.
    info.merge(BuildInfo::versionKeys());
    return Bundle(std::move(info));
}

} // namespace Vantrel
