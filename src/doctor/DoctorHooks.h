#pragma once
// What the doctor feature installs in the hook interfaces of the layers and features below it.
void installDoctorHooks();
