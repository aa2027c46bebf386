#pragma once

// The closed vocabulary of diagnostics fields: one row per field, in declaration order, with the
// one rule the field carries. The field enumeration, the raw names and the rule table all expand
// from this list, so names, order and rules cannot drift apart. A raw name is the field's own
// name. Expand it with five macros:
//
//   BOOLEAN(name)                            the value must be a boolean
//   UUID(name)                               the value must be a UUID
//   LANGUAGE(name)                           a language tag: a lower-case 2-3 letter code and up to
//                                            three subtags of 2-8 lower-case letters or digits
//   NUMBER(name, minimum, maximum, integer)  a finite number within the inclusive bounds, without
//                                            a fractional part when `integer` is true
//   CATEGORY(name, text...)                  exactly one of the texts, letter case included
//
// Bounds in use: 30 days and one hour in milliseconds (2592000000, 3600000), two minutes
// (120000), 2^17 pixels (131072), 2^53 - 1 (9007199254740991, the largest whole number a double
// holds exactly) and the 32-bit signed range.
// clang-format off
#define VANTREL_SESSION_TELEMETRY_DIAGNOSTICS_FIELDS(BOOLEAN, UUID, LANGUAGE, NUMBER, CATEGORY)                   \
    CATEGORY(bufferTrend, "filling", "stable", "draining", "unknown")                                             \
    CATEGORY(deviceNetworkInterface, "wifi", "ethernet", "cellular", "multiple", "other", "unknown")              \
    NUMBER(lastPlaybackErrorAgeMilliseconds, 0, 2592000000, false)                                                \
    NUMBER(lastPlaybackErrorCode, -2147483648, 2147483647, true)                                                  \
    CATEGORY(lastPlaybackErrorDomain, "avfoundation", "cancellation", "coremedia", "http", "osstatus", "other",   \
        "posix", "unknown", "url")                                                                                \
    NUMBER(lastRecoveryAgeMilliseconds, 0, 2592000000, false)                                                     \
    CATEGORY(lastRecoveryResult, "pending", "succeeded", "failed", "cancelled", "unavailable", "unknown")         \
    NUMBER(lastVariantSwitchAgeMilliseconds, 0, 2592000000, false)                                                \
    NUMBER(lastVariantSwitchFromBitrate, 0, 1000000000000, false)                                                 \
    NUMBER(lastVariantSwitchFromHeight, 0, 131072, false)                                                         \
    NUMBER(lastVariantSwitchFromWidth, 0, 131072, false)                                                          \
    NUMBER(lastVariantSwitchToBitrate, 0, 1000000000000, false)                                                   \
    NUMBER(lastVariantSwitchToHeight, 0, 131072, false)                                                           \
    NUMBER(lastVariantSwitchToWidth, 0, 131072, false)                                                            \
    BOOLEAN(mediaNetworkCellular)                                                                                 \
    BOOLEAN(mediaNetworkConstrained)                                                                              \
    BOOLEAN(mediaNetworkExpensive)                                                                                \
    CATEGORY(mediaNetworkProtocol, "http_1_1", "http_2", "http_3", "other")                                       \
    NUMBER(mediaRequestAgeMilliseconds, 0, 120000, false)                                                         \
    BOOLEAN(mediaRequestFromCache)                                                                                \
    CATEGORY(playbackSource, "streaming", "download", "unknown")                                                  \
    NUMBER(preferredMaximumHeightExpensive, 0, 131072, false)                                                     \
    NUMBER(preferredMaximumWidthExpensive, 0, 131072, false)                                                      \
    NUMBER(preferredPeakBitrateExpensive, 0, 1000000000000, false)                                                \
    NUMBER(segmentDownloadMilliseconds, 0, 3600000, false)                                                        \
    NUMBER(segmentDownloadRatio, 0, 1000, false)                                                                  \
    NUMBER(segmentDurationMilliseconds, 0, 3600000, false)                                                        \
    CATEGORY(segmentMediaKind, "video", "muxed")                                                                  \
    NUMBER(startupFirstFrameMilliseconds, 0, 2592000000, false)                                                   \
    CATEGORY(startupFirstFrameTiming, "observed_ready", "already_ready", "unknown")                               \
    NUMBER(startupReadyMilliseconds, 0, 2592000000, false)                                                        \
    NUMBER(totalStallDurationMilliseconds, 0, 2592000000, false)                                                  \
    NUMBER(waitingDurationMilliseconds, 0, 2592000000, false)                                                     \
    NUMBER(accessLogCount, 0, 9007199254740991, true)                                                             \
    CATEGORY(assetDisplayCriteriaState, "not_loaded", "loading", "available", "absent", "failed")                 \
    BOOLEAN(automaticallyAppliesDisplayCriteria)                                                                  \
    BOOLEAN(controllerHasParent)                                                                                  \
    BOOLEAN(controllerHasPresenter)                                                                               \
    NUMBER(controllerParentDepth, 0, 64, true)                                                                    \
    BOOLEAN(displayCriteriaMatchesAsset)                                                                          \
    CATEGORY(displayDiagnosticReason, "before_item_assignment", "renderer_appeared", "display_changed",           \
        "variant_selected", "periodic")                                                                           \
    BOOLEAN(displayMatchingEnabled)                                                                               \
    BOOLEAN(displayModeSwitchInProgress)                                                                          \
    BOOLEAN(hdrEligible)                                                                                          \
    BOOLEAN(preferredDisplayCriteriaAvailable)                                                                    \
    NUMBER(preferredMaximumHeight, 0, 131072, false)                                                              \
    NUMBER(preferredMaximumWidth, 0, 131072, false)                                                               \
    NUMBER(preferredPeakBitrate, 0, 1000000000000, false)                                                         \
    BOOLEAN(rendererCoversWindow)                                                                                 \
    NUMBER(rendererHeight, 0, 131072, false)                                                                      \
    CATEGORY(rendererKind, "avplayer_layer", "avplayer_view_controller")                                          \
    NUMBER(rendererWidth, 0, 131072, false)                                                                       \
    NUMBER(screenNativeScale, 0, 16, false)                                                                       \
    NUMBER(screenPixelHeight, 0, 131072, false)                                                                   \
    NUMBER(screenPixelWidth, 0, 131072, false)                                                                    \
    NUMBER(screenScale, 0, 16, false)                                                                             \
    BOOLEAN(startsOnFirstEligibleVariant)                                                                         \
    CATEGORY(variantSelectionSource, "variant_switch", "keep_up", "rate_change")                                  \
    NUMBER(windowHeight, 0, 131072, false)                                                                        \
    NUMBER(windowWidth, 0, 131072, false)                                                                         \
    CATEGORY(audioCodec, "aac", "aach", "aacl", "aacp", "ec-3", "ec+3", "ac-3", "alac", "flac", "lpcm", "mp4a",   \
        "other", "mixed", "unknown")                                                                              \
    CATEGORY(audioCodecSource, "current_track", "selected_option", "not_reported")                                \
    LANGUAGE(audioLanguage)                                                                                       \
    CATEGORY(audioRenderingMode, "unknown", "mono_stereo", "surround", "spatial_audio", "dolby_audio",            \
        "dolby_atmos", "receiver_unverified")                                                                     \
    CATEGORY(audioRouteType, "speaker", "receiver", "headphones", "bluetooth", "hdmi", "airplay", "usb",          \
        "line_out", "car", "display_port", "multiple", "other", "unknown")                                        \
    NUMBER(backgroundDurationMilliseconds, 0, 2592000000, false)                                                  \
    NUMBER(bufferAheadMilliseconds, 0, 2592000000, false)                                                         \
    NUMBER(callbackDelayMilliseconds, 0, 2592000000, false)                                                       \
    NUMBER(bytesPerSecond, 0, 1000000000000, false)                                                               \
    CATEGORY(cancellationReason, "replacing_task", "scene_backgrounded", "view_disappeared", "user",              \
        "transport_retired", "superseded", "unknown")                                                             \
    NUMBER(checkDurationMilliseconds, 0, 2592000000, false)                                                       \
    UUID(checkID)                                                                                                 \
    NUMBER(connectMilliseconds, 0, 2592000000, false)                                                             \
    NUMBER(contentDurationMilliseconds, 0, 2592000000, false)                                                     \
    UUID(contentID)                                                                                               \
    CATEGORY(contentKind, "movie", "episode", "live_tv", "trailer", "unknown")                                    \
    CATEGORY(context, "airplay", "app_spinner", "avplayer_wait", "bg", "external", "foreground", "pause", "pip",  \
        "play", "preparation", "recovery", "seek", "startup", "track", "unknown")                                 \
    NUMBER(dnsMilliseconds, 0, 2592000000, false)                                                                 \
    CATEGORY(dolbyVision, "declared", "stream_metadata", "ambiguous", "not_reported")                             \
    NUMBER(droppedEventCount, 0, 9007199254740991, true)                                                          \
    NUMBER(droppedVideoFrameCount, 0, 9007199254740991, true)                                                     \
    NUMBER(durationMilliseconds, 0, 2592000000, false)                                                            \
    NUMBER(elapsedMilliseconds, 0, 2592000000, false)                                                             \
    CATEGORY(environment, "custom", "development", "local_development", "local_production", "offline",            \
        "production", "unknown")                                                                                  \
    NUMBER(errorCode, -2147483648, 2147483647, true)                                                              \
    CATEGORY(errorDomain, "avfoundation", "cancellation", "coremedia", "http", "osstatus", "other", "posix",      \
        "unknown", "url")                                                                                         \
    NUMBER(errorLogCount, 0, 9007199254740991, true)                                                              \
    UUID(foregroundID)                                                                                            \
    BOOLEAN(hasItem)                                                                                              \
    CATEGORY(hdrOutputState, "not_reported")                                                                      \
    NUMBER(indicatedBitrateBitsPerSecond, 0, 1000000000000, false)                                                \
    NUMBER(indicatedBitrateKbps, 0, 1000000000, false)                                                            \
    BOOLEAN(intendsPlayback)                                                                                      \
    CATEGORY(intent, "play", "pause", "seek", "resume", "leave", "close", "retry", "continue_offline",            \
        "switch_environment", "none", "unknown")                                                                  \
    BOOLEAN(isAirPlay)                                                                                            \
    BOOLEAN(isAirPlayActive)                                                                                      \
    BOOLEAN(isBufferEmpty)                                                                                        \
    BOOLEAN(isBufferFull)                                                                                         \
    BOOLEAN(isExternalPlayback)                                                                                   \
    BOOLEAN(isExternalPlaybackActive)                                                                             \
    BOOLEAN(isForeground)                                                                                         \
    BOOLEAN(isLikelyToKeepUp)                                                                                     \
    BOOLEAN(isPictureInPicture)                                                                                   \
    BOOLEAN(isPictureInPictureActive)                                                                             \
    BOOLEAN(isPlaybackActive)                                                                                     \
    BOOLEAN(isPlaybackBufferEmpty)                                                                                \
    BOOLEAN(isPlaybackBufferFull)                                                                                 \
    BOOLEAN(isPlaybackLikelyToKeepUp)                                                                             \
    BOOLEAN(isPlaying)                                                                                            \
    BOOLEAN(isPreparationInFlight)                                                                                \
    BOOLEAN(isRecoveryInFlight)                                                                                   \
    BOOLEAN(isSceneActive)                                                                                        \
    BOOLEAN(isScrubbing)                                                                                          \
    BOOLEAN(isSecureSessionExpired)                                                                               \
    BOOLEAN(isSeeking)                                                                                            \
    CATEGORY(itemStatus, "unknown", "ready", "failed", "none")                                                    \
    NUMBER(lastProgressAgeMilliseconds, 0, 2592000000, false)                                                     \
    NUMBER(loadedRangeCount, 0, 9007199254740991, true)                                                           \
    UUID(loadingID)                                                                                               \
    BOOLEAN(lowPowerMode)                                                                                         \
    NUMBER(mediaRequestCount, 0, 9007199254740991, true)                                                          \
    CATEGORY(networkProtocol, "http_1_0", "http_1_1", "h2", "h3", "quic", "unknown")                              \
    NUMBER(observedBitrateBitsPerSecond, 0, 1000000000000, false)                                                 \
    NUMBER(observedBitrateKbps, 0, 1000000000, false)                                                             \
    NUMBER(observedPositionMilliseconds, 0, 2592000000, false)                                                    \
    CATEGORY(outcome, "abandoned", "advanced", "background", "blocked", "cancelled", "clock_collapse", "closed",  \
        "completed", "completion_false", "content_changed", "deferred", "discard", "ended", "exhausted",          \
        "failed", "http_error", "in_flight", "monitor", "none", "not_needed", "not_waiting", "paused",            \
        "preparation_changed", "preserved", "queued", "rebuild", "recovered", "resume_and_monitor", "skipped",    \
        "started", "succeeded", "superseded", "timeout", "transport_error", "unavailable", "unknown")             \
    CATEGORY(phase, "access_log", "background", "cancelled", "check_finished", "check_started", "closed",         \
        "completed", "content_changed", "ended", "environment_selected", "error_log", "failed", "foreground",     \
        "inactive", "intent_changed", "interruption_ended", "interruption_started", "loading",                    \
        "media_services_lost", "media_services_reset", "offline_selected", "opened", "paused", "playing",         \
        "preparation_finished", "preparation_started", "preparing", "recovering", "recovery_decision",            \
        "recovery_result", "resume_advanced", "resume_interrupted", "resume_started", "resume_updated",           \
        "route_changed", "seek_recovery", "seek_result", "seek_started", "spinner_ended", "spinner_started",      \
        "spinner_updated", "stall_recovered", "stall_signal", "started", "state_changed", "user_retry",           \
        "validating", "wait_ended", "wait_started", "wait_updated", "waiting")                                    \
    UUID(playbackAttemptID)                                                                                       \
    CATEGORY(playbackIntent, "playing", "paused")                                                                 \
    NUMBER(playbackRate, -16, 16, false)                                                                          \
    UUID(playbackSessionID)                                                                                       \
    NUMBER(playbackStatsVersion, 1, 1, true)                                                                      \
    CATEGORY(playerStatus, "unknown", "ready", "failed", "none")                                                  \
    NUMBER(positionMilliseconds, 0, 2592000000, false)                                                            \
    NUMBER(preparationGeneration, 0, 9007199254740991, true)                                                      \
    NUMBER(presentationHeight, 0, 131072, false)                                                                  \
    NUMBER(presentationWidth, 0, 131072, false)                                                                   \
    NUMBER(queueDelayMilliseconds, 0, 2592000000, false)                                                          \
    NUMBER(queueDepth, 0, 9007199254740991, true)                                                                 \
    CATEGORY(recoveryAction, "continue_offline", "deferred", "discard", "monitor", "none", "rebuild",             \
        "rebuild_stale_secure_session", "refresh_credentials", "refresh_stale_external_session", "resume",        \
        "resume_and_monitor", "resume_lifecycle", "retry", "switch_environment", "transport_reset")               \
    NUMBER(redirectCount, 0, 9007199254740991, true)                                                              \
    NUMBER(requestBodyBytes, 0, 1000000000000000, true)                                                           \
    NUMBER(requestCount, 0, 9007199254740991, true)                                                               \
    UUID(requestID)                                                                                               \
    CATEGORY(requestMethod, "get", "post", "put", "patch", "delete", "head", "options", "unknown")                \
    NUMBER(requestedPositionMilliseconds, 0, 2592000000, false)                                                   \
    NUMBER(responseBodyBytes, 0, 1000000000000000, true)                                                          \
    NUMBER(responseCount, 0, 9007199254740991, true)                                                              \
    UUID(resumeID)                                                                                                \
    NUMBER(retryAttempt, 0, 9007199254740991, true)                                                               \
    NUMBER(reusedConnectionCount, 0, 9007199254740991, true)                                                      \
    NUMBER(sampleIndex, 0, 9007199254740991, true)                                                                \
    NUMBER(seekRequestID, 0, 9007199254740991, true)                                                              \
    UUID(serverRequestID)                                                                                         \
    BOOLEAN(shouldResume)                                                                                         \
    CATEGORY(source, "access_log", "app", "app_lifecycle", "app_spinner", "audio_interruption", "audio_route",    \
        "avkit_inferred", "avplayer_wait", "custom_control", "custom_spinner", "error_log", "foreground_check",   \
        "item_status", "lifecycle", "media_services", "network", "observed_intent", "periodic",                   \
        "playback_notification", "player", "preparation", "recovery", "root_coordinator", "scene", "spinner",     \
        "stall_notification", "system", "task_completion", "task_metrics", "time_control", "user")                \
    NUMBER(stallCount, 0, 9007199254740991, true)                                                                 \
    NUMBER(stallIncidentNumber, 0, 999999, true)                                                                  \
    BOOLEAN(statsHasVariant)                                                                                      \
    CATEGORY(statsSampleReason, "started", "changed", "periodic", "ended", "item_replaced", "background",         \
        "foreground")                                                                                             \
    NUMBER(statusCode, 0, 599, true)                                                                              \
    CATEGORY(timeControl, "paused", "waiting", "playing", "unknown")                                              \
    CATEGORY(thermalState, "nominal", "fair", "serious", "critical", "unknown")                                   \
    CATEGORY(timeControlStatus, "paused", "waiting", "playing", "unknown")                                        \
    NUMBER(timeoutMilliseconds, 0, 2592000000, false)                                                             \
    NUMBER(timeSincePauseMilliseconds, 0, 2592000000, false)                                                      \
    NUMBER(timeToFirstByteMilliseconds, 0, 2592000000, false)                                                     \
    NUMBER(tlsMilliseconds, 0, 2592000000, false)                                                                 \
    NUMBER(transactionCount, 0, 9007199254740991, true)                                                           \
    NUMBER(transferDurationMilliseconds, 0, 2592000000, false)                                                    \
    NUMBER(transferMilliseconds, 0, 2592000000, false)                                                            \
    NUMBER(transferredBytes, 0, 1000000000000000, true)                                                           \
    NUMBER(transportGeneration, 0, 9007199254740991, true)                                                        \
    BOOLEAN(transportReset)                                                                                       \
    BOOLEAN(userInitiated)                                                                                        \
    NUMBER(variantFrameRate, 0, 1000, false)                                                                      \
    NUMBER(variantHeight, 0, 131072, false)                                                                       \
    NUMBER(variantWidth, 0, 131072, false)                                                                        \
    CATEGORY(videoCodec, "dvh1", "dvhe", "dvav", "dva1", "dav1", "hvc1", "hev1", "avc1", "avc3", "av01", "vp09",  \
        "other", "mixed", "unknown")                                                                              \
    NUMBER(videoDolbyVisionCompatibilityID, 0, 15, true)                                                          \
    NUMBER(videoDolbyVisionLevel, 0, 63, true)                                                                    \
    NUMBER(videoDolbyVisionProfile, 0, 31, true)                                                                  \
    CATEGORY(videoRange, "sdr", "pq", "hlg", "unknown")                                                           \
    CATEGORY(waitingReason, "none", "evaluating", "minimize", "no_item", "other")                                 \
    BOOLEAN(wantsPlayback)                                                                                        \
    BOOLEAN(wasPlaying)
// clang-format on
