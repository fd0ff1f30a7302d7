#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright (c) 2026 the tlvconfig authors
# MIT License (see LICENSE or https://opensource.org/licenses/MIT)
# SPDX-License-Identifier: MIT

# The Ansible module that reads a site's config.tlv files, for audits and drift reports:
# each file's values, length note and findings, from tlvfile's JSON Lines; it never writes.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

DOCUMENTATION = r'''
---
module: tlvconfig_info
short_description: Read the parameters of tlvconfig configuration files (config.tlv)
description:
  - Reads the configuration file at I(path), or the one of the site folder I(path) (and,
    with I(recursive), of every folder below it), through C(tlvfile show) and
    C(tlvfile check), and returns each file's values, its length note and the findings of
    its folder as data. Nothing is written.
  - A file that cannot be read is returned with its fault; it fails no task.
version_added: 1.3.0
author:
  - tlvconfig authors (@tlvconfig)
requirements:
  - tlvfile on the managed host, of a version whose show and check take --json-lines
extends_documentation_fragment:
  - ansible.builtin.action_common_attributes
options:
  path:
    description:
      - The configuration file, or the site folder that holds it (found without regard to
        letter case).
    type: path
    required: true
    aliases: [ dest ]
  recursive:
    description:
      - Read the configuration files of the folder I(path) and of every folder below it.
    type: bool
    default: false
  tlvfile:
    description:
      - The tlvfile program to run; by default the one found on the search path.
    type: path
attributes:
  check_mode:
    support: full
    details: It only reads, in check mode as in a real run.
  diff_mode:
    support: none
  platform:
    platforms: posix
'''

EXAMPLES = r'''
- name: Read every site's radio parameters
  tlvconfig.fleet.tlvconfig_info:
    path: /srv/site/config
  register: site

- name: Report a site whose file breaks a rule
  ansible.builtin.debug:
    msg: "{{ item.file }}: {{ item.out_of_bounds }}"
  loop: "{{ site.files }}"
  when: item.out_of_bounds | default([]) | length > 0
'''

RETURN = r'''
files:
  description: Each configuration file read, in the order tlvfile read them.
  returned: always
  type: list
  elements: dict
  contains:
    file:
      description: The file as tlvfile names it.
      type: str
      sample: /srv/site/config/config.tlv
    values:
      description: The stored numbers of parameters 2 to 16 by short name (C(info_rqr) 300 is 012C); never the password.
      type: dict
      sample: {"language": 0, "tgi": 5, "info_rqr": 300}
    out_of_bounds:
      description: The names of the values that lie outside their bounds.
      type: list
      elements: str
    password_rule_broken:
      description: Whether the stored password breaks the password rule.
      type: bool
    length:
      description: The file's length in bytes.
      type: int
      sample: 36
    length_note:
      description: tlvfile's note on a file that is not 36 bytes long; null for one that is.
      type: str
      sample: "76 bytes long, not 36: only its first 36 bytes are read"
    fault:
      description: The fault that kept the file from being read, its number and meaning.
      type: dict
      sample: {"number": 53, "meaning": "file not found"}
findings:
  description: What the folders hold besides their configuration file, each as tlvfile reports it.
  returned: always
  type: list
  elements: dict
  sample: [{"file": "/srv/site/config/CONFIG.TLV", "kind": "left_unread", "status": 1,
            "read": "/srv/site/config/config.tlv",
            "message": "another spelling of config.tlv in its folder, not read (/srv/site/config/config.tlv was read)"}]
messages:
  description: What tlvfile said on standard error, each line without its name.
  returned: always
  type: list
  elements: str
rc:
  description:
    - 0 when the files were read (a fault or a finding is data, not a failure); on a failure
      the status tlvfile show ended with, null when the task failed before tlvfile ran.
  returned: always
  type: int
  sample: 0
'''

import json
import os

from ansible.module_utils.basic import AnsibleModule

# What show and check say of a file besides its values.
NOT_VALUES = ('file', 'out_of_bounds', 'fault', 'finding', 'file_bytes', 'ok', 'password')
FROM_CHECK = ('password_rule_broken', 'length', 'length_note')


def objects(text):
    """tlvfile's JSON Lines, split on line feeds alone, since a name may hold other line breaks."""
    found = []
    for line in text.split('\n'):
        try:
            item = json.loads(line)
        except ValueError:
            continue
        if isinstance(item, dict) and 'file' in item:
            found.append(item)
    return found


def own_words(stderr):
    return [line[len('tlvfile: '):] if line.startswith('tlvfile: ') else line
            for line in stderr.split('\n') if line.strip()]


def main():
    module = AnsibleModule(
        argument_spec=dict(
            path=dict(type='path', required=True, aliases=['dest']),
            recursive=dict(type='bool', default=False),
            tlvfile=dict(type='path'),
        ),
        supports_check_mode=True,
    )
    outcome = dict(changed=False, files=[], findings=[], messages=[], rc=None)
    program = module.params['tlvfile'] or module.get_bin_path('tlvfile')
    if not program or not (os.path.isfile(program) and os.access(program, os.X_OK)):
        module.fail_json(msg='tlvfile: %s is no program that can be run' % (program or 'no tlvfile on the search path;'), **outcome)
    path = module.params['path']
    target = os.path.join('.', path) if path.startswith('-') else path
    where = ['-r', target] if module.params['recursive'] else ['-f', target]

    rc, out, err = module.run_command([program, 'show', '--json-lines'] + where, expand_user_and_vars=False, check_rc=False)
    dummy, check_out, dummy = module.run_command([program, 'check', '--json-lines'] + where,
                                                 expand_user_and_vars=False, check_rc=False)
    outcome.update(rc=rc, messages=own_words(err))
    shown = objects(out)
    if not shown:
        module.fail_json(msg='tlvfile show gave no result (the module needs a tlvfile whose show takes --json-lines)%s'
                         % ''.join('\n' + line for line in outcome['messages']), **outcome)
    checked = dict((item['file'], item) for item in objects(check_out) if 'finding' not in item)
    for item in shown:
        if 'finding' in item:
            finding = dict(file=item['file'])
            finding.update(item['finding'])
            outcome['findings'].append(finding)
            continue
        entry = dict(file=item['file'])
        if 'fault' in item:
            entry['fault'] = item['fault']
        else:
            entry['values'] = dict((name, value) for name, value in item.items() if name not in NOT_VALUES)
            entry['out_of_bounds'] = item.get('out_of_bounds', [])
            for name in FROM_CHECK:
                entry[name] = checked.get(item['file'], {}).get(name)
        outcome['files'].append(entry)
    outcome['rc'] = 0
    module.exit_json(**outcome)


if __name__ == '__main__':
    main()
