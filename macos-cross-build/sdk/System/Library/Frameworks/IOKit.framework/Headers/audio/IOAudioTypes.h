// Stand-in: the audio device transport types (also used for cameras).
#pragma once

enum {
  kIOAudioDeviceTransportTypeBuiltIn = 'bltn',
  kIOAudioDeviceTransportTypePCI = 'pci ',
  kIOAudioDeviceTransportTypeUSB = 'usb ',
  kIOAudioDeviceTransportTypeFireWire = '1394',
  kIOAudioDeviceTransportTypeNetwork = 'ntwk',
  kIOAudioDeviceTransportTypeWireless = 'wrls',
  kIOAudioDeviceTransportTypeOther = 'othr',
  kIOAudioDeviceTransportTypeVirtual = 'virt',
};
