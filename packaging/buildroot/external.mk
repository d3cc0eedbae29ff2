include $(sort $(wildcard $(BR2_EXTERNAL_LIBVERSION_PATH)/package/*/*.mk))
