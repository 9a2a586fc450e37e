"""The remote-configuration keys the game and its SDK read (through the SDK's parameter lookup or
the remote values alone). A variant may override only these: any other name would be sent to the
players and read by nobody, which is most likely a typo."""

KEYS = frozenset({
    "INTERSTITIAL_AD_TIME_INTERVAL",
    "INTERSTITIAL_AD_FREQUENCY_INTERVAL",
    "INTERSTITIAL_AD_INTERVAL_DEPENDENCY",
    "SHOW_FIRST_INT_AT_PLACEMENT",
    "RV_RESET_INT_QUEUE",
    "REVIEW_MODE",
    "ads_mediation",
    "QVSDK_SHOW_IDFA_POPUP",
    "PlovInterstitialInterval",
    "PlovRewardedInterval",
    "PlovBannerInterval",
    "BannerRefreshTime",
    "MP_LOG_LEVEL",
    "Fyber_AppId",
    "AdColony_appId",
    "adColony_allZoneIds",
    "AppLovin_id",
    "ChartBoost_id",
    "ChartBoost_signature",
    "Pangle_id",
    "Tapjoy_sdk_key",
    "Vungle_id",
    "IronSource_moPub_id",
    "QVSDK_DISABLE_SENDING_IMPRESSION_DATA_IS",
    "ironsource_segment_custom_property_name",
    "ironsource_segment_custom_property_value",
})
